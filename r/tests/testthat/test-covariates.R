# covar and transform: the trait adjusted and transformed as pedscreen-prep
# run does it, with the same report, names and coefficients.

# The shipped frame with covariates: a number (with a gap), a yes/no and a
# three-level factor of numbers (with a gap), and one trait missing.
covariate_frame <- function() {
  d <- family
  k <- seq_len(nrow(d))
  d$age <- round(20 + (k * 37) %% 50 + (k %% 3) / 10, 1)
  d$age[9] <- NA
  d$smoker <- (k * 7) %% 3 == 0
  d$batch <- factor(c(10, 2, 3)[((k * 5) %% 7) %% 3 + 1])
  d$batch[20] <- NA
  d$height <- d$height + 0.1 * d$age
  d$height[c(9, 30)] <- c(171.5, NA)
  d
}

cases <- list(
  list(args = list(covar = c("sex", "age", "smoker", "batch")),
       cli = c("--covar", "sex,age,smoker,batch", "--factor", "batch"), name = "height_res"),
  list(args = list(transform = "int"), cli = c("--transform", "int"), name = "height_int"),
  list(args = list(covar = c("sex", "age"), transform = "log"),
       cli = c("--covar", "sex,age", "--transform", "log"), name = "height_log_res"),
  list(args = list(covar = "batch", transform = "int"),
       cli = c("--covar", "batch", "--factor", "batch", "--transform", "int"),
       name = "height_res_int"))

test_that("covar and transform give pedscreen-prep run's report and coefficients", {
  skip_if(is.null(prep_program()),
          "pedscreen-prep is not built (PEDSCREEN_PREP, PEDSCREEN_BIN_DIR)")
  d <- covariate_frame()
  for (case in cases) {
    x <- do.call(pedscreen, c(list(d, "height"), case$args))
    expect_identical(x$trait, case$name)
    run <- prep_run(d, "height", case$cli)
    expect_identical(run$status, 0L, label = case$name)
    expect_identical(drop_first_line(x$report), drop_first_line(run$report),
                     label = case$name)
    # $outliers holds what outliers.txt holds, in its precision.
    txt <- utils::read.table(text = run$outliers, header = FALSE, comment.char = "#",
                             col.names = c("FID", "IID", "value", "sib", "D2", "ratio", "which"),
                             colClasses = "character")
    shown <- x$outliers
    expect_identical(as.character(shown$id), txt$IID, label = case$name)
    expect_identical(as.character(shown$sib), txt$sib, label = case$name)
    expect_identical(sprintf("%.4g", shown$value), txt$value, label = case$name)
    expect_identical(sprintf("%.4g", shown$D2), txt$D2, label = case$name)
    expect_identical(sprintf("%.2f", shown$ratio), txt$ratio, label = case$name)
    expect_identical(c("farther_from_mean", "either")[shown$either + 1L], txt$which,
                     label = case$name)
    if (is.null(case$args$covar)) next
    tsv <- utils::read.delim(text = run$adjustment, comment.char = "#")
    # pedscreen-prep names a category's term "batch=10"; R names it by the
    # data's level, "batch10", and the sex by its spelling, "sexF".
    expect_identical(x$adjustment$term, sub("=", "", sub("^sex=2$", "sexF", tsv$term)))
    expect_equal(x$adjustment$estimate, tsv$estimate, tolerance = 1e-9)
    expect_equal(x$adjustment$t, tsv$t, tolerance = 1e-4)
    expect_identical(attr(x$adjustment, "n"),
                     as.integer(sub(".*# n\t([0-9]+).*", "\\1", run$adjustment)))
  }
})

test_that("a numeric covariate is not taken for the trait", {
  d <- covariate_frame()[, c("famid", "id", "dadid", "momid", "sex", "age", "height")]
  expect_identical(pedscreen(d, covar = "age")$report,
                   pedscreen(d, "height", covar = "age")$report)
  expect_error(pedscreen(d), "name the trait column")
})

test_that("a real pedigree adjusted for sex, year of birth and parity matches pedscreen-prep", {
  skip_if_not(dir.exists(real), "the real pedigrees (../shared) are not beside the project")
  skip_if(is.null(prep_program()),
          "pedscreen-prep is not built (PEDSCREEN_PREP, PEDSCREEN_BIN_DIR)")
  read <- function(trait) read_ped_frame(file.path(real, paste0("minnbreast_", trait, ".ped")))
  d <- read("endage")
  d$endage[is.na(d$endage)] <- -9  # the code, given as missing = -9
  d$yob <- read("yob")$yob
  d$parity <- read("parity")$parity
  x <- pedscreen(d, "endage", covar = c("sex", "yob", "parity"), missing = -9)
  run <- prep_run(d, "endage", c("--covar", "sex,yob,parity", "--missing", "-9"))
  expect_identical(drop_first_line(x$report), drop_first_line(run$report))
  # A mean near 0 is judged against the spread: pedscreen's own sums serve.
  expect_false(x$large)
  expect_gt(attr(x$adjustment, "lacking"), 0L)
})

test_that("the adjustment is least squares and int gives Blom's normal scores", {
  d <- covariate_frame()
  x <- pedscreen(d, "height", covar = c("sex", "age", "smoker", "batch"))
  d$sex <- factor(d$sex, c("M", "F"))
  d$batch <- factor(d$batch, c("2", "3", "10"))
  fit <- summary(stats::lm(height ~ sex + age + smoker + batch, d))$coefficients
  expect_equal(x$adjustment$estimate, unname(fit[, 1]), tolerance = 1e-10)
  expect_equal(x$adjustment$standard_error, unname(fit[, 2]), tolerance = 1e-10)
  expect_identical(x$adjustment$term,
                   c("(intercept)", "sexF", "age", "smokerTRUE", "batch3", "batch10"))
  expect_identical(attr(x$adjustment, "n"), 59L)
  expect_identical(attr(x$adjustment, "lacking"), 2L)  # row 9 has no age, row 20 no batch

  y <- pedscreen(d, "height", transform = "int")
  present <- !is.na(d$height)
  z <- rep(NA_real_, nrow(d))
  z[present] <- stats::qnorm((rank(d$height[present]) - 3 / 8) / (sum(present) + 1 / 4))
  row <- match(y$pairs$id1, d$id)
  expect_equal(y$pairs$tr1, z[row], tolerance = 1e-6)
  expect_null(y$adjustment)
})

test_that("a one-sided formula is expanded by model.matrix and fitted as lm() fits it", {
  d <- covariate_frame()
  f <- ~ sex + age + I(age^2) + batch + smoker:age
  x <- pedscreen(d, "height", covar = f)
  fit <- summary(stats::lm(stats::update(f, height ~ .), d))$coefficients
  expect_identical(x$adjustment$term, c("(intercept)", rownames(fit)[-1]))
  expect_equal(x$adjustment$estimate, unname(fit[, 1]), tolerance = 1e-10)
  expect_equal(x$adjustment$standard_error, unname(fit[, 2]), tolerance = 1e-10)
  expect_identical(attr(x$adjustment, "lacking"), 2L)
  expect_identical(x$trait, "height_res")
  # Names and the formula of the same numeric covariates screen alike, the
  # trait found without being named; an intercept is always fitted.
  ref <- pedscreen(d, "height", covar = c("age", "smoker"), name = "x")
  for (same in list(~ age + smoker, ~ age + smoker - 1))
    expect_identical(pedscreen(d, covar = same, name = "x")$report, ref$report)
  for (case in list(list(height ~ age, "one-sided formula"),
                    list(~ weight, "no covariate column named 'weight'"),
                    list(~ 1, "names no covariate")))
    expect_error(pedscreen(d, "height", covar = case[[1]]), case[[2]], fixed = TRUE)
})

test_that("sex is the pedigree's sex column; text, factor and yes/no columns are categories", {
  d <- covariate_frame()
  ref <- pedscreen(d, "height", covar = c("sex", "batch", "smoker"), name = "x")
  renamed <- d
  names(renamed)[names(renamed) == "sex"] <- "gender"
  renamed$gender <- ifelse(d$sex == "M", 1L, 2L)
  renamed$batch <- as.character(d$batch)
  renamed$smoker <- ifelse(d$smoker, "TRUE", "FALSE")
  x <- pedscreen(renamed, "height", covar = c("SEX", "batch", "smoker"), name = "x")
  expect_identical(x$report, ref$report)
  expect_identical(x$adjustment$term, c("(intercept)", "SEX2", "batch3", "batch10",
                                        "smokerTRUE"))
})

test_that("a design that cannot be fitted, or a bad request, is an R error naming it", {
  d <- covariate_frame()
  d$site <- "one"
  d$lonely <- ifelse(seq_len(nrow(d)) == 7, "Z", "Y")
  d$age2 <- 2 * d$age + 1
  d$visit <- Sys.Date()
  d$few <- NA
  d$few[1:2] <- 1:2
  d$ratio <- d$age
  d$ratio[4] <- Inf
  cases <- list(
    list(list(covar = "site"), "covariate site is constant over the 61 records"),
    list(list(covar = "lonely"), "covariate lonely: level Z has a single record (row 7)"),
    list(list(covar = c("age", "age2")), "age and age2 are collinear"),
    list(list(covar = "few"), "2 records have the trait and every covariate, too few to fit 2"),
    list(list(covar = "weight"), "no covariate column named 'weight'"),
    list(list(covar = "visit"), "covariate visit holds Date"),
    list(list(covar = "ratio"), "covariate ratio is not finite in row 4"),
    list(list(covar = c("age", "AGE")), "covariate AGE is named more than once"),
    list(list(covar = NA_character_), "'covar' must be the names of columns"),
    list(list(transform = "sqrt"), "'transform' must be one of"))
  for (case in cases)
    expect_error(do.call(pedscreen, c(list(d, "height"), case[[1]])), case[[2]], fixed = TRUE)
  d$height[5] <- -1
  expect_error(pedscreen(d, "height", transform = "log"),
               "the log needs a trait above 0; row 5 holds -1", fixed = TRUE)
})
