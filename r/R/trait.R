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
    stop("covariate ", column, " is not finite in rows ", .rows_text(bad),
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
  if (!is.null(covar) && (!is.character(covar) || anyNA(covar) || !all(nzchar(covar))))
    stop("'covar' must be the names of columns of the data frame", call. = FALSE)
  if (length(covar) == 0L && transform == "none") return(NULL)
  twice <- covar[duplicated(tolower(covar))]
  if (length(twice))
    stop("covariate ", twice[1L], " is named more than once", call. = FALSE)

  values <- frame$trait$values
  if (!is.na(missing)) values[!is.na(values) & values == missing] <- NA
  bad <- which(is.infinite(values))
  if (length(bad))
    stop("trait column '", frame$trait$name, "' is not finite in rows ", .rows_text(bad),
         "; mend them or mark them NA", call. = FALSE)
  columns <- lapply(covar, .covariate_texts, data = data,
                    sex_column = frame$columns[["sex"]])
  prepared <- tryCatch(
    .prepare_trait(values, lapply(columns, `[[`, "texts"), as.character(covar),
                   vapply(columns, `[[`, logical(1), "factor"),
                   if (transform == "none") "" else transform, frame$trait$name),
    error = function(e) stop(conditionMessage(e), call. = FALSE))
  adjustment <- NULL
  if (prepared$adjusted)
    adjustment <- structure(
      .frame(list(term = prepared$term, estimate = prepared$estimate,
                  standard_error = prepared$standard_error, t = prepared$t)),
      n = as.integer(prepared$n), r_squared = prepared$r_squared,
      lacking = as.integer(prepared$lacking))
  list(values = prepared$values, name = prepared$name,
       missing_code = prepared$missing_code, extended_sums = prepared$extended_sums,
       description = prepared$description, lacking = prepared$lacking,
       adjusted = prepared$adjusted, sex_adjusted = prepared$sex_adjusted,
       adjustment = adjustment)
}
