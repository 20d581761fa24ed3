# A pedigree file in pedscreen's layout read as an R user holds it: text ids,
# NA for an unknown parent and for a missing trait (coded -9 in the file).
read_ped_frame <- function(path) {
  d <- utils::read.table(path, header = TRUE, colClasses = c(rep("character", 5), "numeric"))
  trait <- names(d)[6]
  names(d)[1:5] <- c("famid", "id", "dadid", "momid", "sex")
  for (col in c("dadid", "momid")) d[[col]][d[[col]] == "0"] <- NA
  d[[trait]][d[[trait]] == -9] <- NA
  d
}

# The real pedigrees beside the project, or where the test run names them.
real <- file.path("..", "..", "..", "..", "shared", "testdata", "pedigrees")
real <- Sys.getenv("PEDSCREEN_PEDIGREES", real)

# The command-line program, when the test run names it (the project's
# ctest entry does); NULL inside R CMD check of the tarball.
cli_program <- function(which = "pedscreen") {
  dir <- Sys.getenv("PEDSCREEN_BIN_DIR")
  path <- file.path(dir, which)
  if (nzchar(dir) && file.exists(path)) path else NULL
}

# outlier.out of the program's run on `path` under the name `name`.
cli_report <- function(program, path, name) {
  dir <- tempfile("cli")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  file.copy(path, file.path(dir, name))
  old <- setwd(dir)
  on.exit(setwd(old), add = TRUE)
  system2(program, input = c(name, "-9", ""), stdout = FALSE, stderr = FALSE)
  readChar("outlier.out", file.size("outlier.out"), useBytes = TRUE)
}

drop_first_line <- function(report) sub("^[^\n]*\n", "", report)

# pedscreen-prep of the same build, when the test run names it.
prep_program <- function() {
  path <- Sys.getenv("PEDSCREEN_PREP")
  if (nzchar(path) && file.exists(path) && !is.null(cli_program())) path else NULL
}

# `pedscreen-prep run` on the frame written as CSV, with pedscreen and
# pedscreen-large of the same build on PATH: the trait folder's outlier.out
# adjustment.tsv and outliers.txt (NULL when not written).
prep_run <- function(frame, trait, args) {
  dir <- tempfile("prep")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  csv <- file.path(dir, "frame.csv")
  utils::write.csv(frame, csv, row.names = FALSE)
  out <- file.path(dir, "out")
  path <- paste(Sys.getenv("PEDSCREEN_BIN_DIR"), Sys.getenv("PATH"), sep = ":")
  status <- system2(prep_program(),
                    shQuote(c("run", csv, "--trait", trait, "-d", out, "--no-plot", args)),
                    stdout = FALSE, stderr = FALSE, env = paste0("PATH=", shQuote(path)))
  read <- function(name) {
    file <- file.path(out, trait, name)
    if (file.exists(file)) readChar(file, file.size(file), useBytes = TRUE)
  }
  list(status = status, report = read("outlier.out"), adjustment = read("adjustment.tsv"),
       outliers = read("outliers.txt"))
}

# persons.tsv of `pedscreen-prep run --all-traits` on the frame written as
# CSV (NULL when the run writes none).
prep_persons <- function(frame) {
  dir <- tempfile("prep")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  csv <- file.path(dir, "frame.csv")
  utils::write.csv(frame, csv, row.names = FALSE, na = "")
  out <- file.path(dir, "out")
  path <- paste(Sys.getenv("PEDSCREEN_BIN_DIR"), Sys.getenv("PATH"), sep = ":")
  system2(prep_program(), shQuote(c("run", csv, "--all-traits", "-d", out, "--no-plot")),
          stdout = FALSE, stderr = FALSE, env = paste0("PATH=", shQuote(path)))
  file <- file.path(out, "persons.tsv")
  if (file.exists(file))
    utils::read.delim(file, colClasses = c(FID = "character", IID = "character",
                                           outlier_in = "character"))
}
