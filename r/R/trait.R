# The trait made ready for the screen as pedscreen-prep makes it: adjusted
# for covariates by least squares and transformed, by pedscreen-prep's own
# code, then rounded to the 4-byte reals pedscreen reads.

.transforms <- c("none", "log", "int")

# A covariate column as the preparation takes it: text per row (NA where
# missing), and whether its values are categories.
.covariate_texts <- function(data, column, sex_column) {
  if (tolower(column) == "sex") {
    # The pedigree's sex, whatever the frame calls it, as pedscreen codes it.
    code <- .sex_codes(data[[sex_column]])
    return(list(texts = ifelse(code == 1L | code == 2L, as.character(code), NA_character_),
                factor = FALSE))
  }
  if (!(column %in% names(data)))
    stop("no covariate column named '", column, "'; the columns are ",
         paste(names(data), collapse = ", "), call. = FALSE)
  x <- data[[column]]
  if (is.factor(x) || is.character(x) || is.logical(x))
    return(list(texts = enc2utf8(as.character(x)), factor = TRUE))
  if (!is.numeric(x) || is.object(x))
    stop("covariate ", column, " holds ", class(x)[1L], "; a covariate is numeric, ",
         "a factor, character or logical", call. = FALSE)
  x <- as.double(x)
  bad <- which(is.infinite(x))
  if (length(bad))
    stop("covariate ", column, " is not finite in ", .rows_text(bad),
         "; mend them or mark them NA", call. = FALSE)
  # Seventeen digits read back as the very same double.
  list(texts = ifelse(is.na(x), NA_character_, sprintf("%.17g", x)), factor = FALSE)
}

# NULL when nothing is asked; else the values to screen (NA where missing),
# the trait's new name, the code the screen takes for missing, and the fit.
.prepared_trait <- function(data, frame, covar, transform, missing) {
  if (!is.character(transform) || length(transform) != 1L || !(transform %in% .transforms))
    stop("'transform' must be one of ", paste0('"', .transforms, '"', collapse = ", "),
         call. = FALSE)
  formula <- inherits(covar, "formula")
  if (!is.null(covar) && !formula &&
      (!is.character(covar) || anyNA(covar) || !all(nzchar(covar))))
    stop("'covar' must be the names of columns of the data frame or a one-sided ",
         "formula such as ~ sex + age", call. = FALSE)
  if (length(covar) == 0L && transform == "none") return(NULL)
  twice <- if (formula) character(0) else covar[duplicated(tolower(covar))]
  if (length(twice))
    stop("covariate ", twice[1L], " is named more than once", call. = FALSE)

  values <- frame$trait$values
  if (!is.na(missing)) values[!is.na(values) & values == missing] <- NA
  bad <- which(is.infinite(values))
  if (length(bad))
    stop("trait column '", frame$trait$name, "' is not finite in ", .rows_text(bad),
         "; mend them or mark them NA", call. = FALSE)
  if (formula) {
    design <- .formula_columns(data, covar)
    columns <- design$columns
    names <- design$names
  } else {
    columns <- lapply(covar, .covariate_texts, data = data,
                      sex_column = frame$columns[["sex"]])
    names <- as.character(covar)
  }
  prepared <- tryCatch(
    .prepare_trait(values, lapply(columns, `[[`, "texts"), names,
                   vapply(columns, `[[`, logical(1), "factor"),
                   if (transform == "none") "" else transform, frame$trait$name,
                   !formula),
    error = function(e) stop(conditionMessage(e), call. = FALSE))
  if (formula) {
    # The formula's own terms are the columns of its design: the sex is
    # adjusted for when the pedigree's sex column is among its variables.
    prepared$sex_adjusted <- frame$columns[["sex"]] %in% all.vars(covar)
  } else {
    prepared$term <- .term_names(prepared$term, names, data[[frame$columns[["sex"]]]])
  }
  adjustment <- NULL
  if (prepared$adjusted)
    adjustment <- structure(
      .frame(list(term = prepared$term, estimate = prepared$estimate,
                  standard_error = prepared$standard_error, t = prepared$t)),
      n = as.integer(prepared$n), r_squared = prepared$r_squared,
      lacking = as.integer(prepared$lacking))
  list(values = prepared$values, name = prepared$name,
       missing_code = prepared$missing_code,
       description = prepared$description, lacking = prepared$lacking,
       adjusted = prepared$adjusted, sex_adjusted = prepared$sex_adjusted,
       adjustment = adjustment)
}

# A one-sided formula's design as model.matrix() makes it, factors coded by
# R's contrasts and named by their levels ("sexM"), each column a numeric
# covariate of the least squares; the intercept is the fit's own. NA where
# a row lacks a variable, so that its trait is taken as missing.
.formula_columns <- function(data, covar) {
  if (length(covar) != 2L)
    stop("'covar' must be a one-sided formula such as ~ sex + age; the trait is ",
         "named by 'trait'", call. = FALSE)
  missing_vars <- setdiff(all.vars(covar), names(data))
  if (length(missing_vars))
    stop("no covariate column named '", missing_vars[1L], "'; the columns are ",
         paste(names(data), collapse = ", "), call. = FALSE)
  terms <- stats::terms(covar, data = data)
  attr(terms, "intercept") <- 1L
  model <- stats::model.frame(terms, data, na.action = stats::na.pass)
  x <- stats::model.matrix(terms, model)
  x <- x[, colnames(x) != "(Intercept)", drop = FALSE]
  if (ncol(x) == 0L)
    stop("'covar' names no covariate", call. = FALSE)
  bad <- which(rowSums(is.infinite(x)) > 0)
  if (length(bad))
    stop("a covariate of ", deparse(covar), " is not finite in ", .rows_text(bad),
         "; mend them or mark them NA", call. = FALSE)
  columns <- lapply(seq_len(ncol(x)), function(k) {
    v <- x[, k]
    list(texts = ifelse(is.na(v), NA_character_, sprintf("%.17g", v)), factor = FALSE)
  })
  list(columns = columns, names = colnames(x))
}

# A category's terms named as R names them, by the covariate and the data's
# level ("batch10", "sexF"), not pedscreen-prep's "batch=10" and "sex=2":
# the pedigree's sex by the spelling its column gives that code.
.term_names <- function(terms, covar, sex_values) {
  at <- regexpr("=", terms, fixed = TRUE)
  for (k in which(at > 0L)) {
    name <- substr(terms[k], 1L, at[k] - 1L)
    level <- substr(terms[k], at[k] + 1L, nchar(terms[k]))
    if (!(name %in% covar)) next
    if (tolower(name) == "sex") {
      spelled <- sex_values[match(as.integer(level), .sex_codes(sex_values))]
      if (!is.na(spelled)) level <- trimws(as.character(spelled))
    }
    terms[k] <- paste0(name, level)
  }
  terms
}
