# pedscreen() gives the program's report, pairs and outliers for the same
# records, mapped to the frame's own ids.

test_that("the example pedigree gives the program's report byte for byte", {
  path <- system.file("extdata", "family.ped", package = "pedscreen")
  expected <- system.file("extdata", "family.out", package = "pedscreen")
  x <- pedscreen(read_ped_frame(path), "HEIGHT", missing = -9, name = "family.ped")
  expect_identical(x$report, readChar(expected, file.size(expected), useBytes = TRUE))
})

test_that("the shipped frame with text ids names the program's outliers", {
  x <- pedscreen(family, "height")
  # F6's pair is the only one of its sibship: either sib may be in error.
  # P913 is in four flagged pairs; the most extreme is with P915.
  expect_identical(x$outliers[c("famid", "id", "sib", "either")],
                   data.frame(famid = c("F6", "F6", "F9"), id = c("P610", "P611", "P913"),
                              sib = c("P611", "P610", "P915"),
                              either = c(TRUE, TRUE, FALSE)))
  expect_equal(x$outliers$value, c(173, 210.1, 132.8), tolerance = 1e-6)
  expect_equal(x$outliers$D2, c(1376.41, 1376.41, 1444), tolerance = 1e-6)
  expect_equal(x$outliers$ratio, x$outliers$D2 / x$summary$threshold)
  expect_equal(x$summary$N, 62L)
  expect_equal(nrow(x$pairs), 50L)
  expect_equal(sum(x$pairs$flagged), 5L)
  expect_identical(x$pairs[21, c("famid", "dadid", "momid", "id1", "id2")],
                   data.frame(famid = "F6", dadid = "P601", momid = "P602",
                              id1 = "P610", id2 = "P611", row.names = 21L))
})

test_that("every real pedigree gives the program's report, pairs and outliers", {
  skip_if_not(dir.exists(real), "the real pedigrees (../shared) are not beside the project")
  skip_if(is.null(cli_program()), "the pedscreen program is not built (PEDSCREEN_BIN_DIR)")
  for (path in list.files(real, pattern = "[.]ped$", full.names = TRUE)) {
    d <- read_ped_frame(path)
    trait <- names(d)[6]
    x <- suppressMessages(pedscreen(d, trait, missing = -9, name = "p.ped"))
    program <- if (nrow(d) > 30000 || isTRUE(x$large)) "pedscreen-large" else "pedscreen"
    # A family split over the file's blocks is screened whole: the program's
    # report is that of the file as pedscreen-prep convert writes it, in the
    # order of family and id.
    blocks <- rle(d$famid)$values
    joined <- if (anyDuplicated(blocks)) order(as.numeric(d$famid), as.numeric(d$id))
              else seq_len(nrow(d))
    # A sex other than 1 or 2 is unknown, as pedscreen-prep reads it: the
    # program's report is that of the file convert writes, with 0.
    unknown_sex <- !(d$sex %in% c("1", "2"))
    file <- path
    if (is.unsorted(joined) || any(unknown_sex)) {
      fields <- utils::read.table(path, header = TRUE, colClasses = "character",
                                  check.names = FALSE)
      fields[unknown_sex, 5] <- "0"
      file <- tempfile(fileext = ".ped")
      utils::write.table(fields[joined, ], file, quote = FALSE, row.names = FALSE)
    }
    report <- cli_report(cli_program(program), file, "p.ped")
    expect_identical(drop_first_line(x$report), drop_first_line(report), label = basename(path))
    if (x$outcome == "screened") {
      # The report's outliers, read back, are the frame's outliers.
      lines <- strsplit(report, "\n")[[1]]
      from <- grep("IDENTIFIED AS WITHIN-FAMILY", lines, fixed = TRUE)
      if (length(from)) {
        rows <- lines[seq(from + 1, from + nrow(x$outliers))]
        f <- as.integer(substr(rows, 1, 5)); i <- as.integer(substring(rows, 6))
        expect_identical(as.integer(x$outliers$famid), f, label = basename(path))
        expect_identical(as.integer(x$outliers$id), i, label = basename(path))
      }
      expect_identical(nrow(x$pairs),
                       length(grep("^ +-?[0-9]+ +-?[0-9]+ +-?[0-9]+ +-?[0-9]+ +-?[0-9]+ +[-0-9.E+]+ ",
                                   lines)), label = basename(path))
    } else {
      expect_identical(nrow(x$errors), length(strsplit(report, "\n")[[1]]) - 3L)
    }
  }
})
