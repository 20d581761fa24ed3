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
