# Finding the pedigree's columns in a data frame and turning them into the
# integer codes the screen takes.

.check_frame <- function(data) {
  if (!is.data.frame(data))
    stop("'data' must be a data frame, not ", class(data)[1L], call. = FALSE)
  nm <- names(data)
  if (anyDuplicated(nm))
    stop("the data frame has duplicated column names: ",
         paste(unique(nm[duplicated(nm)]), collapse = ", "), call. = FALSE)
  invisible(data)
}

# The name of the column for each role: as given, or found by its common
# names, compared without case and tried in order: the names pedscreen-prep
# finds a table's columns by, so that a frame and the file written from it
# mean the same columns. A role that is neither given nor found is an error
# that names it.
.find_columns <- function(data, given) {
  nm <- names(data)
  common <- .common_column_names()
  found <- character(0)
  for (role in names(common)) {
    col <- given[[role]]
    if (!is.null(col)) {
      if (!is.character(col) || length(col) != 1L || !(col %in% nm))
        stop("column '", paste(col, collapse = " "), "' given as ", role,
             " is not in the data frame", call. = FALSE)
    } else {
      # The first common name that a column bears, as pedscreen-prep takes it.
      at <- match(common[[role]], tolower(nm))
      at <- at[!is.na(at)]
      if (length(at) == 0L)
        stop("no ", role, " column: none of ",
             paste(common[[role]], collapse = ", "),
             " is in the data frame; name it with ", role, " = \"...\"",
             call. = FALSE)
      col <- nm[at[1L]]
      if (col %in% found)
        stop("column '", col, "' could be both ", names(found)[found == col][1L],
             " and ", role, "; name them with ", role, " = \"...\"", call. = FALSE)
    }
    found[[role]] <- col
  }
  found
}

# The trait column: as given, or the one numeric column left over besides
# the pedigree's and the covariates (as pedscreen-prep chooses it). A column
# of text or a factor is read value by value as a file's trait field; with
# `as_text`, a column of any type but numbers comes back as its text, each
# value to be judged as a file's field is.
.find_trait <- function(data, trait, roles, covar = NULL, as_text = FALSE) {
  nm <- names(data)
  if (missing(trait) || is.null(trait)) {
    rest <- setdiff(nm, roles)
    if (inherits(covar, "formula")) covar <- all.vars(covar)
    if (is.character(covar)) rest <- rest[!(tolower(rest) %in% tolower(covar))]
    numeric <- rest[vapply(data[rest], is.numeric, logical(1))]
    if (length(numeric) != 1L)
      stop("name the trait column with trait = \"...\" (numeric columns besides ",
           "the pedigree's: ", if (length(numeric)) paste(numeric, collapse = ", ")
           else "none", ")", call. = FALSE)
    trait <- numeric
  }
  if (!is.character(trait) || length(trait) != 1L || !(trait %in% nm))
    stop("trait column '", paste(trait, collapse = " "),
         "' is not in the data frame", call. = FALSE)
  x <- data[[trait]]
  if (is.logical(x) && all(is.na(x))) x <- as.double(x)
  if (as_text && !(is.numeric(x) && !is.object(x))) {
    if (is.list(x))
      stop("trait column '", trait, "' is a list", call. = FALSE)
    # A value is one field of a record: blanks around it go, blanks within
    # it would split it and become underscores; an empty one is missing.
    text <- gsub("[[:space:]]+", "_", trimws(enc2utf8(as.character(x))))
    text[!is.na(text) & !nzchar(text)] <- NA_character_
    return(list(name = trait, values = text))
  }
  if (is.character(x) || is.factor(x)) {
    # Read value by value as pedscreen-prep reads a file's trait field (a
    # CSV read with "." for a missing value gives such a column).
    read <- .trait_texts(trimws(enc2utf8(as.character(x))))
    if (length(read$not_finite))
      stop("trait column '", trait, "' is not finite in ", .rows_text(read$not_finite),
           "; mend them or mark them NA", call. = FALSE)
    if (length(read$not_number))
      warning(sprintf("trait column '%s': %d %s no number and %s taken as missing (%s); ",
                      trait, length(read$not_number),
                      if (length(read$not_number) == 1L) "value is" else "values are",
                      if (length(read$not_number) == 1L) "is" else "are",
                      .rows_text(read$not_number)),
              "pedcheck() names them", call. = FALSE)
    return(list(name = trait, values = read$values))
  }
  if (!is.numeric(x) || is.object(x))
    stop("trait column '", trait, "' is not numeric (it is ", class(x)[1L], ")",
         call. = FALSE)
  list(name = trait, values = as.double(x))
}

# "row 4" or "rows 3, 4, ... and 12 more".
.rows_text <- function(rows) {
  more <- if (length(rows) > 5L) paste0(" and ", length(rows) - 5L, " more") else ""
  paste0(if (length(rows) == 1L) "row " else "rows ",
         paste(utils::head(rows, 5L), collapse = ", "), more)
}

# One id column as the reading takes it: integers, text or a factor as
# they are; whole numbers as integers, other numbers as their text.
.id_values <- function(x, role) {
  if (is.list(x))
    stop("column ", role, " is a list; ids must be character, factor or integer",
         call. = FALSE)
  if (is.factor(x) || is.character(x) || is.integer(x)) return(x)
  if (is.logical(x) && all(is.na(x))) return(rep(NA_integer_, length(x)))
  if (is.double(x)) {
    ok <- is.na(x) | (x == trunc(x) & abs(x) <= .Machine$integer.max)
    if (all(ok)) return(as.integer(x))
    return(ifelse(is.na(x), NA_character_, format(x, digits = 15, trim = TRUE)))
  }
  stop("column ", role, " holds ", class(x)[1L],
       "; ids must be character, factor or integer", call. = FALSE)
}

# The frame as the screen's integer codes, with everything needed to map
# its findings back. What each value means (an id, an unknown parent, a
# sex) is pedscreen-prep's reading of the same text in a file.
.coded_frame <- function(data, trait, given, covar = NULL, trait_as_text = FALSE) {
  .check_frame(data)
  cols <- .find_columns(data, given)
  tr <- .find_trait(data, trait, cols, covar, trait_as_text)
  fam <- .id_values(data[[cols[["famid"]]]], "famid")
  ids <- lapply(c("id", "dadid", "momid"),
                function(role) .id_values(data[[cols[[role]]]], role))
  # The three columns of individuals in one type, so that a parent matches
  # the id that names them.
  text <- vapply(ids, function(x) is.character(x) || is.factor(x), logical(1))
  if (any(text) && !all(text))
    ids <- lapply(ids, function(x) if (is.integer(x)) as.character(x) else x)
  sex <- data[[cols[["sex"]]]]
  if (is.list(sex)) stop("column sex is a list", call. = FALSE)
  codes <- .read_frame(fam, ids[[1L]], ids[[2L]], ids[[3L]], sex)
  if (length(codes$missing_family))
    stop("famid is missing in ", .rows_text(codes$missing_family), call. = FALSE)
  if (length(codes$missing_id))
    stop("id is missing in ", .rows_text(codes$missing_id), call. = FALSE)
  list(columns = cols, trait = tr, codes = codes)
}

# People of unknown sex (code 0) who are nobody's parent in their family
# screened as men, as pedscreen-prep convert --unknown-sex-ok writes them:
# a sex enters the screen only through a parent's role.
.fill_unknown_sexes <- function(codes) {
  unknown <- which(codes$sex == 0L)
  if (length(unknown) == 0L) return(codes$sex)
  parents <- c(paste(codes$fam, codes$dad), paste(codes$fam, codes$mom))
  own <- paste(codes$fam[unknown], codes$id[unknown])
  codes$sex[unknown[!(own %in% parents)]] <- 1L
  codes$sex
}
