# Frames as R users hold them: id types, sex spellings, empty frames, errors.

base_frame <- function() {
  data.frame(famid = c(1, 1, 1, 1, 2, 2, 2),
             id = c(11, 12, 13, 14, 21, 22, 23),
             dadid = c(0, 0, 11, 11, 0, 21, 21),
             momid = c(0, 0, 12, 12, 0, NA, NA),
             sex = c(1, 2, 1, 2, 1, 2, 2),
             y = c(1.5, 2.5, 3, 4.25, 5, 6, 9))
}

test_that("integer, factor and text ids give the same screen in the frame's own types", {
  d <- base_frame()
  as_int <- transform(d, famid = as.integer(famid), id = as.integer(id),
                      dadid = as.integer(dadid), momid = as.integer(momid))
  as_chr <- d
  for (col in c("famid", "id", "dadid", "momid")) as_chr[[col]] <- as.character(d[[col]])
  as_fct <- as_chr
  for (col in c("famid", "id")) as_fct[[col]] <- factor(as_chr[[col]])
  ref <- pedscreen(as_int, "y", name = "x")
  expect_type(ref$pairs$id1, "integer")
  for (frame in list(d, as_chr, as_fct)) {
    x <- pedscreen(frame, "y", name = "x")
    expect_identical(x$report, ref$report)
    expect_identical(class(x$pairs$id1), class(frame$id))
  }
  fct <- pedscreen(as_fct, "y", name = "x")
  expect_s3_class(fct$pairs$famid, "factor")
  # Text ids that are not integers are numbered, with the same figures.
  letters_frame <- as_chr
  for (col in c("id", "dadid", "momid"))
    letters_frame[[col]] <- ifelse(d[[col]] %in% 0 | is.na(d[[col]]), NA,
                                   paste0("p", d[[col]]))
  x <- pedscreen(letters_frame, "y", name = "x")
  expect_identical(x$summary, ref$summary)
  expect_identical(x$pairs$id2, paste0("p", ref$pairs$id2))
})

test_that("a text id means the number pedscreen reads from it, as in pedscreen-prep", {
  d <- base_frame()
  as_chr <- d
  for (col in c("famid", "id", "dadid", "momid")) as_chr[[col]] <- as.character(d[[col]])
  ref <- pedscreen(as_chr, "y", name = "x")
  # Signs, leading zeros and the spellings of an unknown parent.
  spelt <- as_chr
  spelt$famid <- c("+1", "01", "1", "001", "2", "+02", "2")
  spelt$dadid <- c(".", "00", "+11", "011", "NA", "21", "+021")
  spelt$momid <- c("-", "0", "+12", "0012", "+0", NA, NA)
  x <- pedscreen(spelt, "y", name = "x")
  expect_identical(x$report, ref$report)
  expect_identical(x$summary, ref$summary)
})

test_that("sex may be 1/2, M/F or male/female, and columns go by common names", {
  d <- base_frame()
  ref <- pedscreen(d, "y", name = "x")
  spelled <- d
  spelled$sex <- c("M", "F", "male", "Female", "m", "f", "F")
  names(spelled)[1:4] <- c("FID", "IID", "PAT", "MAT")
  expect_identical(pedscreen(spelled, "y", name = "x")$report, ref$report)
  names(spelled)[1:4] <- c("ped", "id", "father", "mother")
  expect_identical(pedscreen(spelled, name = "x")$report, ref$report)
  # A sequencing project's table, as pedscreen-prep reads its names.
  names(spelled)[1:5] <- c("Family ID", "Individual ID", "Paternal ID", "Maternal ID",
                           "Gender")
  expect_identical(pedscreen(spelled, "y", name = "x")$report, ref$report)
  # Of two names for one column the first common one counts, as in
  # pedscreen-prep: "id" before "person".
  both <- d
  both$person <- rev(d$id)
  expect_identical(pedscreen(both, "y", name = "x")$report, ref$report)
  renamed <- d
  names(renamed) <- c("a", "b", "c", "d", "e", "y")
  x <- pedscreen(renamed, "y", famid = "a", id = "b", dadid = "c", momid = "d",
                 sex = "e", name = "x")
  expect_identical(x$report, ref$report)
})

test_that("an empty frame, a frame with no pairs and an all-NA trait are screened", {
  d <- base_frame()
  none <- d
  none$y <- NA
  for (case in list(list(d[0, ], "no rows"), list(none, "missing in every row"))) {
    expect_warning(x <- pedscreen(case[[1]], "y"), case[[2]])
    expect_identical(x$summary$N, 0L)
    expect_identical(nrow(x$pairs), 0L)
    # No value has no extremes: NA, not the screen's starting 9999 and -9999.
    expect_true(all(is.na(unlist(x$summary[-(1:2)]))))
    expect_false(any(is.nan(unlist(x$summary[-(1:2)]))))
  }
  founders <- expect_silent(pedscreen(d[c(1, 2, 5), ], "y"))
  expect_identical(nrow(founders$pairs), 0L)
  expect_identical(founders$summary$SibCorr, NA_real_)
  expect_equal(founders$summary$Max, 5)
  expect_match(summary(founders)$notes, "no sib pairs: nothing can be flagged", all = FALSE)
})

test_that("summary() notes what the command line notes, in R's arguments", {
  shaped <- function(values) transform(family, height = values)
  heights <- family$height
  cases <- list(
    list(shaped(as.numeric(heights > 170)), "two values only (binary)"),
    list(shaped(rep(3, nrow(family))), "constant: every value is 3"),
    list(shaped(rep(0:4, length.out = nrow(family))),
         "a count (whole numbers 0 to 4): the screen assumes a normal trait; try transform = \"int\""),
    list(shaped(exp((heights - 150) / 10)), "strongly skewed (skewness"),
    list(shaped(exp((heights - 150) / 10)), "try transform = \"log\""),
    list(family, "5 flagged pairs; about 0.5 expected by chance (1.0% of 50 pairs)"))
  for (case in cases) {
    notes <- summary(pedscreen(case[[1]], "height"))$notes
    expect_match(notes, case[[2]], fixed = TRUE, all = FALSE)
    expect_false(any(grepl("--", notes, fixed = TRUE)))
  }
  x <- pedscreen(shaped(as.numeric(heights > 170)), "height")
  shown <- capture.output(print(x))
  summed <- capture.output(print(summary(x)))
  expect_false(identical(shown, summed))
  expect_true(any(grepl("binary", summed)))
  expect_false(any(grepl("binary", shown)))
})

test_that("structure errors name the frame's rows", {
  d <- base_frame()
  d$sex[3] <- 0      # a sex code error
  d$id[7] <- 22      # 22 listed twice in family 2
  x <- pedscreen(d, "y", name = "x")
  expect_identical(x$outcome, "structure errors")
  expect_identical(x$errors$kind, c("sex code", "duplicate"))
  expect_identical(x$errors$row, c(3L, 6L))
  expect_identical(x$errors$other_row, c(NA, 7L))
  expect_match(x$errors$message[2], "duplicated in lines")
  expect_identical(nrow(x$pairs), 0L)
  # Printed, the result and its summary say how many errors stopped it.
  expect_output(print(x), "2 structure error(s): the screen stopped", fixed = TRUE)
  expect_output(print(summary(x)), "2 structure error(s): the screen stopped", fixed = TRUE)
  # Family 1 split over the rows: its records are checked as one block, and
  # the errors still name the frame's own rows.
  expect_message(x <- pedscreen(d[c(1, 2, 5, 6, 3, 4, 7), ], "y", name = "x"),
                 "^2 families stand in more than one block .*family 1 comes back at row 5")
  expect_identical(x$errors$row, c(5L, 4L))
  expect_identical(x$errors$other_row, c(NA, 7L))
})

test_that("row order does not change the screen: split families are screened whole", {
  path <- file.path(real, "minnbreast_endage.ped")
  skip_if_not(file.exists(path), "the real pedigrees (../shared) are not beside the project")
  d <- read_ped_frame(path)
  grouped <- expect_silent(pedscreen(d, "endage", name = "m"))
  # Pairs and outliers whatever the order of the sibs in the frame.
  pairs <- function(x) {
    p <- x$pairs
    first <- p$id1 < p$id2
    key <- paste(p$famid, ifelse(first, p$id1, p$id2), ifelse(first, p$id2, p$id1))
    out <- data.frame(key = key, D2 = p$D2, flagged = p$flagged)[order(key), ]
    `rownames<-`(out, NULL)
  }
  outliers <- function(x) {
    # Of two sibs of one value, the most extreme pair names the earlier.
    o <- x$outliers[c("famid", "id", "value", "D2", "either")]
    `rownames<-`(o[order(o$famid, o$id), ], NULL)
  }
  # Either sib of a flagged pair may be in error exactly when the pair is
  # its sibship's only one, however the sibs' rows lie in the frame.
  expect_either <- function(x, frame, label) {
    p <- x$pairs
    pairs_of <- table(paste(p$famid, p$dadid, p$momid))
    row <- match(paste(x$outliers$famid, x$outliers$id), paste(frame$famid, frame$id))
    sibship <- paste(frame$famid[row], frame$dadid[row], frame$momid[row])
    expect_identical(x$outliers$either, as.vector(pairs_of[sibship] == 1), label = label)
  }
  expect_either(grouped, d, "grouped")
  expect_true(any(grouped$outliers$either))
  set.seed(26)
  frames <- list(sorted = d[order(d$endage), ], shuffled = d[sample(nrow(d)), ])
  expect_gt(nrow(grouped$pairs), 13000)
  for (order_name in names(frames)) {
    expect_message(x <- pedscreen(frames[[order_name]], "endage", name = "m"),
                   "families stand in more than one block")
    # Screened in the order of family and id, which is the grouped file's:
    # the same records in the same order, so the same report, Mean and Var
    # to the last digit.
    expect_identical(x$summary, grouped$summary, label = order_name)
    expect_identical(x$report, grouped$report, label = order_name)
    expect_identical(pairs(x), pairs(grouped), label = order_name)
    expect_identical(outliers(x), outliers(grouped), label = order_name)
    expect_either(x, frames[[order_name]], order_name)
  }
})

test_that("bad input is a clear R error", {
  d <- base_frame()
  dup <- d
  names(dup)[6] <- "sex"
  lst <- d
  lst$id <- as.list(lst$id)
  cases <- list(
    list(quote(pedscreen(d[, -3], "y")), "no dadid column"),
    list(quote(pedscreen(d, "nothing")), "'nothing' is not in"),
    list(quote(pedscreen(transform(d, y = y > 170), "y")), "is not numeric (it is logical)"),
    list(quote(pedscreen(dup, "sex")), "duplicated column names: sex"),
    list(quote(pedscreen(lst, "y")), "id is a list"),
    list(quote(pedscreen(transform(d, id = replace(id, 2, NA)), "y")), "id is missing in row 2"),
    list(quote(pedscreen(as.list(d), "y")), "must be a data frame"))
  for (case in cases) expect_error(eval(case[[1]]), case[[2]], fixed = TRUE)
})

test_that("a frame of a million records is screened with pedscreen-large's capacities", {
  skip_on_cran()
  n <- 1e6
  fam <- rep(seq_len(n / 5), each = 5)
  role <- rep(1:5, n / 5)
  d <- data.frame(famid = fam, id = role,
                  dadid = ifelse(role > 2, 1L, 0L), momid = ifelse(role > 2, 2L, 0L),
                  sex = ifelse(role == 2, 2L, 1L), y = sin(seq_len(n)))
  x <- pedscreen(d, "y", name = "x")
  expect_true(x$large)
  expect_identical(nrow(x$pairs), as.integer(3 * n / 5))
})

test_that("write_report writes outlier.out and as.data.frame gives the pairs", {
  x <- pedscreen(family, "height")
  file <- tempfile()
  write_report(x, file)
  expect_identical(readChar(file, file.size(file), useBytes = TRUE), x$report)
  expect_identical(as.data.frame(x), x$pairs)
  expect_output(print(x), "50 sib pairs, 5 flagged, 3 outlier")
  pdf(NULL)
  on.exit(dev.off())
  expect_silent(plot(x))
})

test_that("plot labels stay inside the plot and clear of each other at any size", {
  # A tight cluster of flagged pairs near the edge, as in a real screen.
  n <- 40
  x <- c(rep(99, n / 2), 50 + seq_len(n / 2) / 10)
  y <- c(20 + seq_len(n / 2) / 10, rep(99, n / 2))
  labels <- sprintf("%d/%d", 10000 + seq_len(n), 20000 + seq_len(n))
  for (size in list(c(480, 480), c(1200, 700))) {
    file <- tempfile(fileext = ".png")
    grDevices::png(file, size[1], size[2])
    plot(range(x), range(y), type = "n", xlim = c(0, 100), ylim = c(0, 100))
    usr <- par("usr")
    boxes <- pedscreen:::.place_labels(x, y, labels, cex = 0.7, col = "red")
    grDevices::dev.off()
    unlink(file)
    expect_gt(nrow(boxes), 2L)
    expect_true(all(boxes[, 1] >= usr[1] & boxes[, 2] <= usr[2] &
                      boxes[, 3] >= usr[3] & boxes[, 4] <= usr[4]))
    for (k in seq_len(nrow(boxes)))
      expect_false(any(boxes[k, 1] < boxes[-k, 2] & boxes[k, 2] > boxes[-k, 1] &
                         boxes[k, 3] < boxes[-k, 4] & boxes[k, 4] > boxes[-k, 3]))
  }
})

test_that("pedcheck gives the checker's findings by row and column", {
  d <- base_frame()
  d$sex[3] <- 0
  found <- pedcheck(d, "y")
  expect_named(found, c("row", "column", "severity", "message"))
  expect_true(any(found$row %in% 3 & found$column %in% "sex" & found$severity == "error"))
  expect_false(any(pedcheck(base_frame(), "y")$severity == "error"))
  # Text ids: the findings name the frame's ids and rows, not the codes.
  twice <- rbind(family, family[10, ])
  found <- pedcheck(twice, "height")
  dup <- found[grepl("listed twice", found$message), ]
  expect_identical(dup$row, 66L)
  expect_match(dup$message, "family F2, person P212 is listed twice (also on row 10)", fixed = TRUE)
  # A parent is named by the frame's id too.
  female <- family
  female$sex[female$id == family$dadid[4]] <- "F"
  found <- pedcheck(female, "height")
  expect_match(found$message, paste0("father ", family$dadid[4], " is female on row"),
               fixed = TRUE, all = FALSE)
  # pedscreen() screens a -9 as a value unless `missing` says otherwise: a
  # hint, in this function's words, and no error.
  coded <- family
  coded$height[1:2] <- -9
  found <- pedcheck(coded, "height")
  expect_false(any(found$severity == "error"))
  expect_match(found$message, "-9 (2 values); if they mark missing values, give missing = CODE",
               fixed = TRUE, all = FALSE)
  expect_equal(pedscreen(coded, "height")$summary$Min, -9)
})

test_that("pedcheck judges a trait read as text value by value, in R's words", {
  d <- base_frame()
  d$y <- c("1.5", "2.5", "17O.5", "165,5", "", " 6 ", NA)
  d$sex[4] <- NA
  found <- pedcheck(d, "y")
  expect_s3_class(found, "pedcheck")
  trait <- found[found$column %in% "y", ]
  expect_identical(trait$row, c(3L, 4L))
  expect_match(trait$message[1], "\"17O.5\" is not a number", fixed = TRUE)
  expect_match(trait$message[2], "\"165,5\" has a decimal comma", fixed = TRUE)
  # An NA sex is unknown, and what screens such a person is an argument of R.
  sex <- found[found$column %in% "sex", ]
  expect_identical(sex$row, 4L)
  expect_match(sex$message, "sex unknown (NA);", fixed = TRUE)
  expect_match(sex$message, "(unknown_sex_ok = TRUE screens such people)", fixed = TRUE)
  expect_false(any(grepl("--|convert|sex 0", c(found$message, attr(found, "summary")))))
  # The closing line counts the empty and NA traits and names the first row.
  expect_match(attr(found, "summary"), "(the frame, 2 traits missing (NA)): pedscreen would stop, first for row 3",
               fixed = TRUE)
  printed <- capture.output(print(found))
  expect_identical(printed[1], paste0("row 3, column y: error: ", found$message[1]))
  expect_identical(printed[length(printed)], attr(found, "summary"))
  expect_false(any(pedcheck(d, "y", unknown_sex_ok = TRUE)$column %in% "sex"))
  # The trait given as numbers, with a code for missing: both kinds counted.
  coded <- base_frame()
  coded$y[1:2] <- c(NA, -9)
  expect_match(attr(pedcheck(coded, "y", missing = -9), "summary"),
               "2 traits missing (NA or -9)", fixed = TRUE)
})

test_that("unknown_sex_ok screens people of unknown sex who are nobody's parents as men", {
  d <- base_frame()
  unknown <- d
  unknown$sex[c(3, 7)] <- c(NA, 0)
  expect_identical(pedscreen(unknown, "y")$outcome, "structure errors")
  x <- pedscreen(unknown, "y", unknown_sex_ok = TRUE, name = "x")
  men <- d
  men$sex[c(3, 7)] <- 1
  expect_identical(x$report, pedscreen(men, "y", name = "x")$report)
  # A parent's sex is never guessed: the father of 13 and 14 stays an error.
  parent <- unknown
  parent$sex[1] <- NA
  x <- pedscreen(parent, "y", unknown_sex_ok = TRUE)
  expect_identical(x$errors$row, 1L)
  expect_error(pedscreen(d, "y", unknown_sex_ok = NA), "'unknown_sex_ok' must be TRUE or FALSE")
})

test_that("the report, made on first use, is saved, copied and changed as any string", {
  x <- pedscreen(base_frame(), "y", name = "x")
  text <- x$report
  expect_type(text, "character")
  expect_length(text, 1L)
  file <- tempfile(fileext = ".rds")
  saveRDS(x, file)
  expect_identical(readRDS(file), x)
  unlink(file)
  copy <- x$report
  copy[1] <- "changed"
  expect_identical(x$report, text)
  # Saved before it was ever read: the string is written for the file, and
  # saved as a plain string, which an R without this package reads back.
  fresh <- pedscreen(base_frame(), "y", name = "x")
  expect_identical(serialize(fresh$report, NULL), serialize(paste0(text), NULL))
  fresh <- pedscreen(base_frame(), "y", name = "x")
  file <- tempfile(fileext = ".rds")
  saveRDS(fresh, file)
  expect_identical(readRDS(file)$report, text)
  unlink(file)
  # Read twice, it is the one text; a report not kept is NULL.
  expect_identical(fresh$report, fresh$report)
  expect_identical(fresh$report, text)
  expect_null(pedscreen(base_frame(), "y", keep_report = FALSE)$report)
})

test_that("text ids of the pairs, read from the frame when asked for, are the frame's as screened", {
  text_frame <- function() {
    d <- base_frame()
    for (col in c("famid", "id", "dadid", "momid"))
      d[[col]] <- ifelse(d[[col]] %in% c(0, NA), NA, paste0("P", d[[col]]))
    d
  }
  d <- text_frame()
  x <- pedscreen(d, "y", name = "x")
  ids <- list(famid = c("P1", "P2"), dadid = c("P11", "P21"), momid = c("P12", NA),
              id1 = c("P13", "P22"), id2 = c("P14", "P23"))
  expect_identical(lapply(x$pairs[names(ids)], identity), ids)
  # A frame changed after the screen leaves the screen's ids as they were.
  d$id[3] <- "changed"
  expect_identical(x$pairs$id1, ids$id1)
  # Changed, copied, sorted or saved, they are a character vector as any.
  copy <- x$pairs
  copy$id2[2] <- "Q"
  expect_identical(copy$id2, c("P14", "Q"))
  expect_identical(x$pairs$id2, ids$id2)
  expect_identical(sort(x$pairs$id2, decreasing = TRUE), c("P23", "P14"))
  # Saved before it was ever read: as a plain character vector.
  fresh <- pedscreen(text_frame(), "y", name = "x")
  expect_identical(serialize(fresh$pairs$id1, NULL), serialize(c("P13", "P22"), NULL))
  file <- tempfile(fileext = ".rds")
  saveRDS(x, file)
  expect_identical(readRDS(file)$pairs, x$pairs)
  unlink(file)
})

test_that("the package is cited by its authors and year, without a warning", {
  expect_silent(cited <- format(citation("pedscreen"), style = "text"))
  expect_match(cited, "The pedscreen developers (2026)", fixed = TRUE)
})

test_that("a trait column of text is read as pedscreen-prep reads the file's field", {
  d <- family
  d$height <- format(d$height, trim = TRUE)
  d$height[c(2, 5, 9)] <- c(".", "17O.5", "NULL")
  d$height[12] <- sub(".", ",", d$height[12], fixed = TRUE)
  expect_warning(x <- pedscreen(d, "height"),
                 "1 value is no number and is taken as missing (row 5)", fixed = TRUE)
  expected <- family$height
  expected[c(2, 5, 9)] <- NA
  y <- pedscreen(transform(family, height = expected), "height")
  expect_identical(x$summary, y$summary)
  expect_identical(x$pairs, y$pairs)
  d$height[7] <- "1e40"
  expect_error(pedscreen(d, "height"), "not finite in row 7")
})

test_that("a factor whose codes run past its levels names nobody and no sex", {
  d <- family
  d$id <- factor(d$id)
  d$sex <- factor(d$sex)
  broken <- d
  codes <- unclass(broken$id)
  codes[3] <- length(levels(d$id)) + 5L
  broken$id <- structure(codes, levels = levels(d$id), class = "factor")
  expect_error(pedscreen(broken, "height"), "id is missing in row 3")
  sexes <- unclass(d$sex)
  sexes[4] <- 99L
  broken <- d
  broken$sex <- structure(sexes, levels = levels(d$sex), class = "factor")
  expect_s3_class(pedscreen(broken, "height"), "pedscreen")
})
