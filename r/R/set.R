# Many traits of one frame screened at once: a row of figures per trait,
# the outliers of every trait, and the view across traits that finds a
# person whose values are someone else's.

# Columns of data frames of the same names, one after the other (factors
# combined by their labels), with `trait` in front.
.stacked <- function(frames, traits) {
  frames <- unname(frames)
  rows <- vapply(frames, nrow, integer(1))
  columns <- lapply(stats::setNames(nm = names(frames[[1L]])), function(column)
    do.call(c, lapply(frames, function(f) .subset2(f, column))))
  .frame(c(list(trait = rep(traits, rows)), columns))
}

.screen_set <- function(data, frame, traits, screens) {
  objects <- stats::setNames(lapply(screens, `[[`, "object"), traits)
  summary <- .stacked(lapply(objects, `[[`, "summary"), traits)[-1L]
  outliers <- .stacked(lapply(objects, `[[`, "outliers"), traits)
  # The view across traits takes the traits that were screened, as
  # pedscreen-prep run's persons.tsv takes those that finished.
  done <- vapply(objects, function(x) x$outcome == "screened", logical(1))
  codes <- frame$codes
  view <- .person_view(codes$fam, codes$id, codes$dad, codes$mom,
                       lapply(screens[done], `[[`, "screened"),
                       vapply(objects[done], function(x) x$summary$Var, double(1)),
                       vapply(objects[done], function(x) x$summary$SibCorr, double(1)))
  # The traits in which each person is an outlier, in the order of the traits.
  rows <- unlist(lapply(screens, `[[`, "outlier_row"))
  named <- rep(traits, vapply(screens, function(s) length(s$outlier_row), integer(1)))
  outlier_in <- split(named, factor(rows, levels = view$row))
  cols <- frame$columns
  persons <- .frame(list(
    famid = .take(data, cols[["famid"]], view$row),
    id = .take(data, cols[["id"]], view$row),
    traits = view$traits,
    outlier_traits = lengths(outlier_in, use.names = FALSE),
    outlier_in = vapply(outlier_in, paste, character(1), collapse = ",", USE.NAMES = FALSE),
    compared = view$compared, mean_capped_z2 = view$mean_capped_z2,
    score = view$score, p_value = view$p_value))
  structure(list(summary = summary, outliers = outliers, persons = persons,
                 traits = objects),
            class = "pedscreen_set")
}

# One trait's pedscreen object, by its column's name, its screened name or
# its number; else a component of the set.
`[[.pedscreen_set` <- function(x, i, ...) {
  objects <- .subset2(x, "traits")
  if (is.numeric(i) && length(i) == 1L) return(objects[[i]])
  if (is.character(i) && length(i) == 1L) {
    if (i %in% names(objects)) return(objects[[i]])
    at <- match(i, .subset2(x, "summary")$trait)
    if (!is.na(at)) return(objects[[at]])
    if (i %in% names(x)) return(.subset2(x, i))
  }
  stop("no trait ", paste(format(i), collapse = " "), " in the set; its traits are ",
       paste(utils::head(names(objects), 10L), collapse = ", "),
       if (length(objects) > 10L) ", ...", call. = FALSE)
}

print.pedscreen_set <- function(x, ...) {
  objects <- .subset2(x, "traits")
  s <- .subset2(x, "summary")
  cat("pedscreen: ", length(objects), " traits\n", sep = "")
  counts <- .frame(list(
    pairs = vapply(objects, function(o) nrow(o$pairs), integer(1), USE.NAMES = FALSE),
    flagged = vapply(objects, function(o) sum(o$pairs$flagged), integer(1),
                     USE.NAMES = FALSE),
    outliers = vapply(objects, function(o) nrow(o$outliers), integer(1),
                      USE.NAMES = FALSE)))
  shown <- cbind(s[c("trait", "N", "Mean", "Var", "SibCorr")], counts)
  print(utils::head(shown, 10L), row.names = FALSE, digits = 4)
  if (nrow(shown) > 10L) cat("  ... and", nrow(shown) - 10L, "more traits in $summary\n")
  stopped <- vapply(objects, function(o) o$outcome != "screened", logical(1))
  if (any(stopped))
    cat(sum(stopped), "trait(s) not screened:", objects[[which(stopped)[1L]]]$outcome,
        "(see [[trait]]$errors)\n")
  p <- .subset2(x, "persons")
  if (nrow(p) && !is.na(p$score[1L])) {
    cat("most discordant with their families across the traits:\n")
    shown <- c("famid", "id", "traits", "outlier_traits", "compared", "score", "p_value")
    print(utils::head(p[!is.na(p$score), shown], 5L), row.names = FALSE, digits = 4)
  }
  invisible(x)
}
