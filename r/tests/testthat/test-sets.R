# Many traits at once: one object, a row per trait, and the view across
# traits that finds a swapped sample.

# Families of two parents and four children, in traits where a child is
# the mean of the parents and their own share. Child 3 of family 1 carries
# the values of child 3 of family 2, as a swapped sample would.
swap_frame <- function(families = 40, traits = 30) {
  set.seed(11)
  d <- data.frame(famid = rep(seq_len(families), each = 6),
                  id = rep(1:6, families),
                  dadid = rep(c(NA, NA, 1, 1, 1, 1), families),
                  momid = rep(c(NA, NA, 2, 2, 2, 2), families),
                  sex = rep(c(1, 2, 1, 2, 1, 2), families))
  child <- d$id > 2
  for (k in seq_len(traits)) {
    y <- stats::rnorm(nrow(d), 100, 10)
    mid <- (y[match(paste(d$famid, 1), paste(d$famid, d$id))] +
              y[match(paste(d$famid, 2), paste(d$famid, d$id))]) / 2
    y[child] <- mid[child] + stats::rnorm(sum(child), 0, 10 / sqrt(2))
    d[[paste0("t", k)]] <- round(y, 2)
  }
  d[3, paste0("t", seq_len(traits))] <- d[9, paste0("t", seq_len(traits))]
  d
}

test_that("a set finds the swapped child and each trait is the single screen", {
  d <- swap_frame()
  traits <- paste0("t", 1:30)
  x <- pedscreen(d, traits, name = "swap")
  expect_s3_class(x, "pedscreen_set")
  expect_identical(x$summary$trait, traits)
  expect_identical(names(x$summary), names(pedscreen(d, "t1")$summary))
  # The swapped child heads the view; every person has every trait.
  expect_identical(c(x$persons$famid[1], x$persons$id[1]), c(1L, 3L))
  expect_gt(x$persons$score[1], max(x$persons$score[-1], na.rm = TRUE) + 1)
  expect_identical(x$persons$traits, rep(30L, nrow(d)))
  expect_identical(sort(x$persons$id + 10 * x$persons$famid), sort(d$id + 10 * d$famid))
  # The founders have no parents nor sibs in the frame: nothing to compare.
  expect_identical(is.na(x$persons$score), x$persons$compared == 0L)
  expect_true(all(x$persons$id[x$persons$compared == 0L] %in% 1:2))
  for (k in c(1L, 5L)) {
    single <- pedscreen(d, traits[k], name = "swap", keep_report = FALSE)
    expect_identical(x[[traits[k]]], single)
    expect_identical(x[[k]], single)
    expect_identical(x$summary[k, ], `row.names<-`(single$summary, k))
  }
  expect_null(x[["t1"]]$report)
  expect_error(write_report(x[["t1"]], tempfile()), "keep_report = TRUE")
  expect_identical(pedscreen(d, traits[1:2], keep_report = TRUE)[["t1"]]$report,
                   pedscreen(d, "t1")$report)
  # The outliers of every trait, each named in the persons' outlier_in.
  expect_identical(x$outliers$trait,
                   rep(traits, vapply(traits, function(t) nrow(x[[t]]$outliers), 1L)))
  named <- x$persons$outlier_in[match(paste(x$outliers$famid, x$outliers$id),
                                      paste(x$persons$famid, x$persons$id))]
  expect_true(all(mapply(grepl, x$outliers$trait, named, fixed = TRUE)))
  expect_identical(x$persons$outlier_traits,
                   lengths(strsplit(x$persons$outlier_in, ",", fixed = TRUE)))
  expect_output(print(x), "pedscreen: 30 traits")
  expect_error(x[["height"]], "no trait height in the set")
  expect_error(pedscreen(d, c("t1", "t1")), "each trait column once")
})

test_that("the view across traits is pedscreen-prep run's persons.tsv", {
  skip_if(is.null(prep_program()), "pedscreen-prep is not built (PEDSCREEN_PREP, PEDSCREEN_BIN_DIR)")
  d <- swap_frame()
  d$t2[c(5, 20, 44)] <- NA
  x <- pedscreen(d, paste0("t", 1:30), name = "swap")
  tsv <- prep_persons(d)
  expect_identical(tsv$FID, as.character(x$persons$famid))
  expect_identical(tsv$IID, as.character(x$persons$id))
  expect_identical(tsv$traits, x$persons$traits)
  expect_identical(tsv$outlier_traits, x$persons$outlier_traits)
  expect_identical(tsv$outlier_in, ifelse(x$persons$outlier_in == "", ".", x$persons$outlier_in))
  expect_identical(tsv$compared, x$persons$compared)
  expect_equal(tsv$mean_capped_z2, round(x$persons$mean_capped_z2, 4))
  expect_equal(tsv$score, round(x$persons$score, 3))
  expect_equal(tsv$p_value, signif(x$persons$p_value, 3))
})
