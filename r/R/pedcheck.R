# pedcheck(): pedscreen-prep's check of the records that pedscreen() would
# screen, its findings tied to the frame's rows and columns.

pedcheck <- function(data, trait, famid = NULL, id = NULL, dadid = NULL,
                     momid = NULL, sex = NULL, missing = NA, unknown_sex_ok = FALSE) {
  # The trait may be of any type: a column read as text from a spreadsheet
  # is judged value by value, as a file's fields are.
  frame <- .coded_frame(data, if (base::missing(trait)) NULL else trait,
                        list(famid = famid, id = id, dadid = dadid,
                             momid = momid, sex = sex), trait_as_text = TRUE)
  if (length(missing) != 1L || !(is.na(missing) || is.numeric(missing)))
    stop("'missing' must be a number or NA", call. = FALSE)
  .check_flag(unknown_sex_ok, "unknown_sex_ok")
  answer <- if (is.na(missing)) "no" else format(missing, digits = 9)
  codes <- frame$codes
  cols <- frame$columns
  values <- frame$trait$values
  trait_name <- .plain_name(frame$trait$name)
  # The words name the frame's own ids and sexes, as the frame spells them.
  found <- .check_codes(codes$fam, codes$id, codes$dad, codes$mom, codes$sex,
                        values, answer, trait_name,
                        as.character(data[[cols[["famid"]]]]),
                        as.character(data[[cols[["id"]]]]),
                        enc2utf8(as.character(data[[cols[["sex"]]]])),
                        .missing_words(values, missing), unknown_sex_ok)
  # The checker counts the header as line 1.
  row <- found$line - 1L
  row[!is.na(row) & row < 1L] <- NA_integer_
  # The column each finding is about, 0 for none, in pedscreen's order.
  named <- c(NA_character_, cols[["famid"]], cols[["id"]], cols[["dadid"]],
             cols[["momid"]], cols[["sex"]], frame$trait$name)
  result <- .frame(list(row = row, column = unname(named[found$column + 1L]),
                        severity = found$severity, message = found$message))
  attr(result, "summary") <- found$summary
  class(result) <- c("pedcheck", "data.frame")
  result
}

.check_flag <- function(x, name) {
  if (!is.logical(x) || length(x) != 1L || is.na(x))
    stop("'", name, "' must be TRUE or FALSE", call. = FALSE)
}

# The traits that are missing, as the verdict counts them: NA, and the
# value `missing` names.
.missing_words <- function(values, missing) {
  lacking <- is.na(values)
  if (!is.na(missing)) {
    number <- if (is.character(values)) suppressWarnings(as.double(values)) else values
    lacking <- lacking | (!is.na(number) & number == missing)
  }
  n <- sum(lacking)
  how <- if (is.na(missing)) "NA" else paste0("NA or ", format(missing, digits = 9))
  if (n == 0L) return(paste0("no trait missing (", how, ")"))
  paste0(formatC(n, format = "d", big.mark = ","),
         if (n == 1L) " trait" else " traits", " missing (", how, ")")
}

# Each finding on a line of its own, where it is, then the verdict.
print.pedcheck <- function(x, ...) {
  verdict <- attr(x, "summary")
  # A part of the findings, taken with `[`, prints as the table it is.
  if (is.null(verdict)) {
    print(structure(x, class = "data.frame"), ...)
    return(invisible(x))
  }
  if (nrow(x)) {
    where <- ifelse(is.na(x$row), "the frame", paste("row", x$row))
    where <- ifelse(is.na(x$column), where, paste0(where, ", column ", x$column))
    cat(paste0(where, ": ", x$severity, ": ", x$message), sep = "\n")
  }
  cat(verdict, "\n", sep = "")
  invisible(x)
}
