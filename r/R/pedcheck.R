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
  trait_name <- gsub("[^A-Za-z0-9_.]", "_", frame$trait$name)
  found <- .check_codes(codes$fam, codes$id, codes$dad, codes$mom, codes$sex,
                        frame$trait$values, answer, trait_name)
  # The checker counts the header as line 1.
  row <- found$line - 1L
  row[!is.na(row) & row < 1L] <- NA_integer_
  message <- .frame_words(found$message, data, frame)
  result <- .frame(list(row = row,
                        column = .column_of(found$message, frame$columns,
                                            frame$trait$name),
                        severity = found$severity, message = message))
  attr(result, "summary") <- found$summary
  result
}

# The column a finding is about, from its words; NA when it is about a
# record or the whole frame.
.column_of <- function(message, columns, trait) {
  body <- sub("^family [^,]*, person [^:]*: ", "", message)
  words <- list(trait = "trait|missing value|Var\\b",
                sex = "\\bsex",
                dadid = "father",
                momid = "mother",
                id = "listed twice|duplicat|person",
                famid = "famil")
  out <- rep(NA_character_, length(message))
  for (role in names(words)) {
    hit <- is.na(out) & grepl(words[[role]], body)
    out[hit] <- if (role == "trait") trait else columns[[role]]
  }
  out
}

# The checker names families and individuals by the screen's codes and
# records by the lines of the text it read: in the frame's own ids and rows.
.frame_words <- function(message, data, frame) {
  codes <- frame$codes
  cols <- frame$columns
  family_of <- function(code) {
    as.character(data[[cols[["famid"]]]][match(as.integer(code), codes$fam)])
  }
  person_of <- function(fam, id) {
    row <- match(paste(fam, id), paste(codes$fam, codes$id))
    ifelse(is.na(row), id, as.character(data[[cols[["id"]]]][row]))
  }
  swap <- function(text, pattern, with) {
    at <- gregexpr(pattern, text, perl = TRUE)
    regmatches(text, at) <- lapply(regmatches(text, at), function(found) {
      if (length(found)) vapply(found, with, "") else found
    })
    text
  }
  message <- swap(message, "family -?[0-9]+, person -?[0-9]+", function(m) {
    n <- regmatches(m, gregexpr("-?[0-9]+", m))[[1L]]
    paste0("family ", family_of(n[1L]), ", person ", person_of(n[1L], n[2L]))
  })
  message <- swap(message, "(?<!, )\\bfamily -?[0-9]+(?![0-9])(?!, person)", function(m) {
    paste0("family ", family_of(sub("family ", "", m)))
  })
  message <- swap(message, "\\blines? [0-9]+", function(m) {
    n <- as.integer(sub("^lines? ", "", m))
    paste0("row ", n - 1L)
  })
  # The program's option is this function's argument.
  gsub("--missing ", "missing = ", message, fixed = TRUE)
}
