# pedscreen(): the screen of a data frame, run in the R process by the
# program's own code, and its findings in the frame's own ids.

pedscreen <- function(data, trait, famid = NULL, id = NULL, dadid = NULL,
                      momid = NULL, sex = NULL, missing = NA, name = NULL,
                      covar = NULL, transform = "none", unknown_sex_ok = FALSE,
                      keep_report = NULL) {
  if (is.null(name)) name <- paste(deparse(substitute(data)), collapse = "")
  if (!is.character(name) || length(name) != 1L || is.na(name))
    stop("'name' must be one string", call. = FALSE)
  if (!is.numeric(missing) && !(length(missing) == 1L && is.na(missing)))
    stop("'missing' must be a number or NA", call. = FALSE)
  if (length(missing) != 1L) stop("'missing' must be one value", call. = FALSE)
  .check_flag(unknown_sex_ok, "unknown_sex_ok")
  traits <- if (base::missing(trait)) NULL else trait
  set <- length(traits) > 1L
  if (set && (!is.character(traits) || anyNA(traits) || anyDuplicated(traits)))
    stop("'trait' must name each trait column once", call. = FALSE)
  # A set's reports, of every trait, are kept only when asked for.
  if (is.null(keep_report)) keep_report <- !set
  .check_flag(keep_report, "keep_report")
  frame <- .coded_frame(data, traits[1L],
                        list(famid = famid, id = id, dadid = dadid,
                             momid = momid, sex = sex), covar)
  if (unknown_sex_ok) frame$codes$sex <- .fill_unknown_sexes(frame$codes)
  # The screen's tables are kept from trait to trait of a set, whose screens
  # would otherwise each take fresh pages from the system.
  memory <- NULL
  if (set) {
    memory <- .screen_memory()
    on.exit(.release_screen_memory(memory), add = TRUE)
  }
  screen <- function(frame, say) {
    .screen_trait(data, frame, missing, name, covar, transform, keep_report, say, memory)
  }
  if (!set) return(screen(frame, TRUE)$object)
  screens <- vector("list", length(traits))
  for (k in seq_along(traits)) {
    if (k > 1L) frame$trait <- .find_trait(data, traits[k], frame$columns, covar)
    screens[[k]] <- screen(frame, k == 1L)
  }
  .screen_set(data, frame, traits, screens)
}

# One trait of the coded frame screened: the pedscreen object, the values
# as screened (NA where missing) and the rows of its outliers.
.screen_trait <- function(data, frame, missing, name, covar, transform, keep_report,
                          say, memory) {
  prepared <- .prepared_trait(data, frame, covar, transform, missing)
  if (is.null(prepared)) {
    # The missing code run writes in the file it converts, and answers:
    # the first of its codes that no value takes, so that the report is
    # run's. A value equal to `missing` is missing, written with that code.
    if (!is.na(missing))
      frame$trait$values[!is.na(frame$trait$values) & frame$trait$values == missing] <- NA
    code <- .free_missing_code(frame$trait$values)
    if (is.na(code))
      stop("every missing code tried is a value of trait '", frame$trait$name, "'",
           call. = FALSE)
  } else {
    # Screened as pedscreen-prep run screens it: new values and name, the
    # missing code it chooses among those no value takes; the screen takes
    # pedscreen-large's sums where pedscreen's 4-byte sums would drift.
    frame$trait$values <- prepared$values
    frame$trait$name <- prepared$name
    code <- prepared$missing_code
  }
  codes <- frame$codes
  # The report names the trait as pedscreen-prep writes it in a file.
  run <- .screen_codes(codes$fam, codes$id, codes$dad, codes$mom, codes$sex,
                       frame$trait$values, code, name, .plain_name(frame$trait$name),
                       keep_report, memory)
  if (say) .say_joined(data, frame, run)
  x <- .screen_object(data, frame, run, missing)
  if (!keep_report) x["report"] <- list(NULL)
  x$preparation <- if (is.null(prepared)) "" else prepared$description
  x$adjustment <- prepared$adjustment
  screened <- frame$trait$values
  ratio <- x$summary$threshold / x$summary$ED2
  x$notes <- .trait_notes(screened, codes$sex, x$preparation,
                          if (is.null(prepared)) 0 else prepared$lacking,
                          isTRUE(prepared$adjusted), isTRUE(prepared$sex_adjusted),
                          transform, nrow(x$pairs), sum(x$pairs$flagged),
                          if (is.finite(ratio)) ratio else 0, x$outcome == "screened")
  if (x$summary$N == 0L)
    warning(if (nrow(data) == 0L) "the frame has no rows: nothing was screened"
            else paste0("trait '", frame$trait$name, "' is missing in every row: ",
                        "nothing was screened"), call. = FALSE)
  list(object = x, screened = screened, outlier_row = run$outlier_row)
}

# A frame whose families' rows stand apart is screened as pedscreen-prep
# convert writes such a file: each family as one block, families and
# people in the order of their ids, so that no order of the rows changes
# a figure. Said once, for every such family.
.say_joined <- function(data, frame, run) {
  n <- run$families_joined
  if (n == 0) return(invisible())
  row <- run$first_joined_row
  family <- as.character(data[[frame$columns[["famid"]]]][row])
  message(if (n == 1) "1 family stands" else paste(n, "families stand"),
          " in more than one block of the frame's rows (family ", family,
          " comes back at row ", row, "): each family's rows are screened together, ",
          "families and people in the order of their ids")
}

# Rows of a frame's column, keeping its type (factor levels, integers). A
# column of text gives its strings as they are read (.column_rows).
.take <- function(data, column, rows) {
  x <- .column_rows(data[[column]], rows)
  if (!is.null(x)) return(x)
  x <- data[[column]][rows]
  if (is.factor(x)) x <- droplevels(x)
  x
}

.frame <- function(columns) {
  structure(columns, class = "data.frame",
            row.names = .set_row_names(length(columns[[1L]])))
}

.screen_object <- function(data, frame, run, missing) {
  cols <- frame$columns
  s <- run$summary
  screened <- run$outcome == "screened"
  if (!screened) s[c("SibCorr", "ED2", "SDD2", "threshold")] <- NA_real_
  # A figure that does not exist is NA: no value has no extremes (the
  # screen's sums start from 9999 and -9999), and a figure of no spread or
  # no pairs is 0/0.
  if (s[["N"]] == 0) s[c("Min", "Max", "Mean", "Var")] <- NA_real_
  s[is.nan(s)] <- NA_real_
  summary <- .frame(c(list(trait = frame$trait$name, N = as.integer(s[["N"]])),
                      as.list(s[-1L])))
  r1 <- run$row1
  r2 <- run$row2
  pairs <- .frame(list(
    famid = .take(data, cols[["famid"]], r1),
    dadid = .take(data, cols[["dadid"]], r1),
    momid = .take(data, cols[["momid"]], r1),
    id1 = .take(data, cols[["id"]], r1),
    id2 = .take(data, cols[["id"]], r2),
    tr1 = run$tr1, tr2 = run$tr2, D2 = run$D2, flagged = run$flagged))
  o <- run$outlier_row
  # A flagged pair that is the only pair of its sibship (family, father,
  # mother) names both sibs: the screen cannot tell which of the two is
  # off, and either may be the one in error.
  only <- run$only_pair
  # Each outlier with its most extreme flagged pair, as outliers.txt of
  # pedscreen-prep run lists it: the outlier's value, the sib, the pair's D2
  # and D2 over the threshold.
  f <- run$flagged
  extreme <- .outlier_pairs(o, r1, r2, run$tr1, run$tr2, run$D2, only, f,
                            if (screened) s[["threshold"]] else 0)
  outliers <- .frame(list(famid = .take(data, cols[["famid"]], o),
                          id = .take(data, cols[["id"]], o),
                          value = extreme$value,
                          sib = .take(data, cols[["id"]], extreme$sib_row),
                          D2 = extreme$D2, ratio = extreme$ratio,
                          either = extreme$either))
  e <- run$error_row
  other <- run$error_other_row
  other[other == 0L] <- NA_integer_
  # The error lines follow the report's three header lines.
  message <- character(0)
  if (length(e))
    message <- trimws(strsplit(run$report, "\n", fixed = TRUE)[[1L]][3L + seq_along(e)],
                      "left")
  kinds <- c("sex code", "parent role", "duplicate")
  errors <- .frame(list(
    kind = kinds[run$error_kind + 1L],
    row = e,
    other_row = other,
    famid = .take(data, cols[["famid"]], e),
    id = .take(data, cols[["id"]], e),
    message = message))
  structure(list(summary = summary, pairs = pairs, outliers = outliers,
                 errors = errors, report = run$report, outcome = run$outcome,
                 large = run$large, missing = missing, columns = cols,
                 trait = frame$trait$name),
            class = "pedscreen")
}

write_report <- function(x, file = "outlier.out") {
  if (!inherits(x, "pedscreen")) stop("'x' must be a pedscreen result", call. = FALSE)
  if (is.null(x$report))
    stop("the report was not kept: screen with keep_report = TRUE", call. = FALSE)
  con <- file(file, "wb")
  on.exit(close(con))
  writeBin(charToRaw(x$report), con)
  invisible(file)
}

as.data.frame.pedscreen <- function(x, ...) x$pairs

.ids_text <- function(x, n = 6L) {
  if (nrow(x$outliers) == 0L) return("")
  shown <- utils::head(paste(x$outliers$famid, x$outliers$id), n)
  more <- if (nrow(x$outliers) > n) ", ..." else ""
  paste0(": ", paste(shown, collapse = ", "), more)
}

# The screen's figures and counts, in the report's terms: what print()
# shows.
.figures <- function(x, ...) {
  s <- x$summary
  fmt <- function(v) formatC(v, format = "f", digits = 4, width = 12)
  cat("pedscreen", if (x$large) " (pedscreen-large's build)", "\n", sep = "")
  cat("missing value:", if (is.na(x$missing)) "NA only" else format(x$missing), "\n")
  cat(formatC("trait", width = -13), formatC("N", width = 8),
      formatC(c("Min", "Max", "Mean", "Var", "SibCorr"), width = 12), "\n")
  cat(formatC(substr(s$trait, 1L, 13L), width = -13), formatC(s$N, width = 8),
      fmt(c(s$Min, s$Max, s$Mean, s$Var, s$SibCorr)), "\n")
  if (nzchar(x$preparation)) cat("    ", x$preparation, "\n", sep = "")
  if (x$outcome == "structure errors") {
    # The result holds its errors; its summary, their count.
    errors <- if (is.data.frame(x$errors)) nrow(x$errors) else x$errors
    cat(errors, "structure error(s): the screen stopped before the pairs;",
        "see $errors\n")
    return(FALSE)
  }
  cat(sprintf("E(D2) = %.4g  SD(D2) = %.4g  threshold E(D2)+4SD(D2) = %.4g\n",
              s$ED2, s$SDD2, s$threshold))
  TRUE
}

summary.pedscreen <- function(object, ...) {
  structure(list(summary = object$summary, outcome = object$outcome,
                 pairs = nrow(object$pairs), flagged = sum(object$pairs$flagged),
                 outliers = object$outliers, errors = nrow(object$errors),
                 large = object$large, missing = object$missing,
                 preparation = if (is.null(object$preparation)) "" else object$preparation,
                 notes = if (is.null(object$notes)) character(0) else object$notes),
            class = "summary.pedscreen")
}

# The figures, the notes on what they mean and the outliers with their
# most extreme pair.
print.summary.pedscreen <- function(x, ...) {
  if (!.figures(list(summary = x$summary, large = x$large, missing = x$missing,
                     preparation = x$preparation, outcome = x$outcome,
                     errors = x$errors)))
    return(invisible(x))
  cat(sprintf("%d sib pairs, %d flagged, %d outlier(s)\n", x$pairs, x$flagged,
              nrow(x$outliers)))
  # The preparation is said with the figures already.
  notes <- setdiff(x$notes, x$preparation)
  if (length(notes)) {
    cat("notes:\n")
    cat(paste0("  - ", notes), sep = "\n")
  }
  if (nrow(x$outliers)) {
    cat("outliers:\n")
    print(utils::head(x$outliers, 20L), row.names = FALSE)
    if (nrow(x$outliers) > 20L) cat("  ... and", nrow(x$outliers) - 20L, "more in $outliers\n")
  }
  invisible(x)
}

print.pedscreen <- function(x, ...) {
  if (.figures(x))
    cat(sprintf("%d sib pairs, %d flagged, %d outlier(s)%s\n", nrow(x$pairs),
                sum(x$pairs$flagged), nrow(x$outliers), .ids_text(x)))
  invisible(x)
}
