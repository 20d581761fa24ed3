# pedcheck(): pedscreen-prep's check of the records that pedscreen() would
# screen, its findings tied to the frame's rows and columns.

pedcheck <- function(data, trait, famid = NULL, id = NULL, dadid = NULL,
                     momid = NULL, sex = NULL, missing = NA) {
  frame <- .coded_frame(data, if (base::missing(trait)) NULL else trait,
                        list(famid = famid, id = id, dadid = dadid,
                             momid = momid, sex = sex))
  if (length(missing) != 1L || !(is.na(missing) || is.numeric(missing)))
    stop("'missing' must be a number or NA", call. = FALSE)
  answer <- if (is.na(missing)) "no" else format(missing, digits = 9)
  codes <- frame$codes
  cols <- frame$columns
  trait_name <- gsub("[^A-Za-z0-9_.]", "_", frame$trait$name)
  # The words name the frame's own ids, as the frame spells them.
  found <- .check_codes(codes$fam, codes$id, codes$dad, codes$mom, codes$sex,
                        frame$trait$values, answer, trait_name,
                        as.character(data[[cols[["famid"]]]]),
                        as.character(data[[cols[["id"]]]]))
  # The checker counts the header as line 1.
  row <- found$line - 1L
  row[!is.na(row) & row < 1L] <- NA_integer_
  # The column each finding is about, 0 for none, in pedscreen's order.
  named <- c(NA_character_, cols[["famid"]], cols[["id"]], cols[["dadid"]],
             cols[["momid"]], cols[["sex"]], frame$trait$name)
  result <- .frame(list(row = row, column = unname(named[found$column + 1L]),
                        severity = found$severity, message = found$message))
  attr(result, "summary") <- found$summary
  result
}
