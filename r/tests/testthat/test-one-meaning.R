# One meaning for the same records: a CSV file read by an R user and
# screened by pedscreen() gives what `pedscreen-prep run` gives on the very
# same file, whatever the spelling of its ids, unknown parents, sexes and
# missing traits, and whatever the order of its rows. Each real pedigree is
# written as variants of CSV files; on each file both sides must give the
# same outcome, N, Mean, Var and SibCorr, the same sib pairs (as the file's
# own records, with their D2) and the same outliers, or the same structure
# errors (the rows they are about and their kind). Run's numbered ids are
# mapped back to the file's records through its pedigree.key.

# The real pedigree as text fields, exactly as the file writes them.
read_ped_text <- function(path) {
  d <- utils::read.table(path, header = TRUE, colClasses = "character")
  names(d)[1:5] <- c("famid", "id", "dadid", "momid", "sex")
  d
}

# Lines of a CSV file from text fields: no quoting, every field as given.
write_fields <- function(header, fields, file) {
  writeLines(c(paste(header, collapse = ","), do.call(paste, c(fields, sep = ","))), file)
}

# Variant 1: numeric ids, 0 for an unknown parent, NA for a missing trait.
variant_numeric <- function(p, trait) {
  t <- p[[trait]]
  t[t == "-9"] <- "NA"
  list(header = c("famid", "id", "dadid", "momid", "sex", trait),
       fields = list(p$famid, p$id, p$dadid, p$momid, p$sex, t))
}

# Variant 2: text ids and mixed spellings. Half the families are named
# "F12", the others by their number spelt per row as 12, 012 or +12; in each
# family either every person is "P104", or every mention of a person is
# spelt 104, 0104, +104 or 00104 at random (one person, as pedscreen's
# reader takes them). An unknown parent is "", "0", "." or "NA"; sex 1 is
# M, male, Male or 1 and sex 2 is F, female, Female or 2 (other codes stay
# as they are, and both read them as unknown); a missing trait is NA, empty
# or "." (read.csv then gives a column of text). Other column names too.
variant_text <- function(p, trait) {
  n <- nrow(p)
  fams <- unique(p$famid)
  fam_text <- stats::setNames(sample(c(TRUE, FALSE), length(fams), replace = TRUE), fams)
  id_text <- stats::setNames(sample(c(TRUE, FALSE), length(fams), replace = TRUE), fams)
  pick <- function(choices, k) choices[sample.int(length(choices), k, replace = TRUE)]
  famid <- ifelse(fam_text[p$famid], paste0("F", p$famid),
                  paste0(pick(c("", "0", "+"), n), p$famid))
  person <- function(x) {
    unknown <- x == "0"
    out <- ifelse(id_text[p$famid], paste0("P", x),
                  paste0(pick(c("", "0", "+", "00"), n), x))
    out[unknown] <- pick(c("", "0", ".", "NA"), sum(unknown))
    out
  }
  sex <- p$sex
  male <- sex == "1"
  female <- sex == "2"
  sex[male] <- pick(c("M", "male", "Male", "1"), sum(male))
  sex[female] <- pick(c("F", "female", "Female", "2"), sum(female))
  t <- p[[trait]]
  gone <- t == "-9"
  t[gone] <- pick(c("NA", "", "."), sum(gone))
  list(header = c("FID", "IID", "father", "mother", "Sex", trait),
       fields = list(famid, person(p$id), person(p$dadid), person(p$momid), sex, t))
}

# Variant 3: the rows in random order, every family split over the file.
variant_shuffled <- function(v) {
  at <- sample.int(length(v$fields[[1L]]))
  v$fields <- lapply(v$fields, `[`, at)
  v
}

# Variant 4: the rows sorted by the trait, missing traits last.
variant_sorted <- function(v) {
  t <- suppressWarnings(as.numeric(v$fields[[6L]]))
  at <- order(t, na.last = TRUE)
  v$fields <- lapply(v$fields, `[`, at)
  v
}

# `pedscreen-prep run` on the file as it is: the trait's outlier.out and
# errors.txt, the results' pedigree.key and the trait's status.
run_file <- function(file, trait) {
  out <- tempfile("run")
  on.exit(unlink(out, recursive = TRUE))
  path <- paste(Sys.getenv("PEDSCREEN_BIN_DIR"), Sys.getenv("PATH"), sep = ":")
  said <- suppressWarnings(system2(
    prep_program(), shQuote(c("run", file, "--trait", trait, "-d", out, "--no-plot")),
    stdout = TRUE, stderr = TRUE, env = paste0("PATH=", shQuote(path))))
  read <- function(name) {
    file <- file.path(out, name)
    if (file.exists(file)) readChar(file, file.size(file), useBytes = TRUE)
  }
  key <- file.path(out, "pedigree.key")
  summary <- file.path(out, "summary.tsv")
  list(said = said,
       report = read(file.path(trait, "outlier.out")),
       errors = read(file.path(trait, "errors.txt")),
       key = if (file.exists(key))
         utils::read.delim(key, colClasses = "character", quote = ""),
       status = if (file.exists(summary))
         utils::read.delim(summary, colClasses = "character", quote = "")$status[1L])
}

report_lines <- function(report) strsplit(report, "\n", fixed = TRUE)[[1L]]

# The file's row (1 for the first record) of each numbered person of run's
# converted pedigree.
run_rows <- function(run, fam, id) {
  rows <- as.integer(run$key$line) - 1L
  rows[match(paste(fam, id), paste(run$key$fam, run$key$id))]
}

# Run's findings read from its outlier.out, in the file's rows: the summary
# figures as the report writes them, the pairs (rows of both sibs, the
# smaller first, and the D2 as written) and the outliers.
run_findings <- function(run) {
  lines <- report_lines(run$report)
  at <- grep("^ +N +Min +Max +Mean +Var +SibCorr", lines)
  figures <- strsplit(trimws(lines[at + 1L]), " +")[[1L]]
  n <- length(figures)
  summary <- list(N = as.integer(figures[n - 5L]), Mean = figures[n - 2L],
                  Var = figures[n - 1L], SibCorr = figures[n])
  pair_lines <- grep("^ +-?[0-9]+ +-?[0-9]+ +-?[0-9]+ +-?[0-9]+ +-?[0-9]+ +[-0-9.E+]+ ",
                     lines, value = TRUE)
  f <- do.call(rbind, strsplit(trimws(pair_lines), " +"))
  if (is.null(f)) f <- matrix(character(0), 0L, 8L)
  r1 <- run_rows(run, f[, 1L], f[, 4L])
  r2 <- run_rows(run, f[, 1L], f[, 5L])
  pairs <- data.frame(row1 = pmin(r1, r2), row2 = pmax(r1, r2),
                      D2 = sprintf("%.3E", as.numeric(f[, 8L])))
  from <- grep("IDENTIFIED AS WITHIN-FAMILY", lines, fixed = TRUE)
  outliers <- integer(0)
  if (length(from)) {
    rest <- lines[-seq_len(from)]
    rows <- rest[seq_len(match(TRUE, !nzchar(trimws(rest))) - 1L)]
    o <- do.call(rbind, strsplit(trimws(rows), " +"))
    outliers <- run_rows(run, o[, 1L], o[, 2L])
  }
  list(summary = summary, pairs = sorted_pairs(pairs), outliers = sort(outliers))
}

sorted_pairs <- function(pairs) {
  pairs <- pairs[order(pairs$row1, pairs$row2), ]
  rownames(pairs) <- NULL
  pairs
}

# A family as one spelling: 12, 012 and +12 are the one family 12.
family_key <- function(famid) {
  famid <- as.character(famid)
  number <- grepl("^[+-]?[0-9]+$", famid)
  famid[number] <- as.character(as.numeric(famid[number]))
  famid
}

# pedscreen()'s findings in the same terms, its ids matched to the frame's
# rows. A pair's famid is its first sib's row's, which may spell the family
# otherwise than the second sib's row does.
r_findings <- function(x, d) {
  cols <- x$columns
  people <- paste(family_key(d[[cols[["famid"]]]]), d[[cols[["id"]]]], sep = "\r")
  row_of <- function(famid, id) match(paste(family_key(famid), id, sep = "\r"), people)
  s <- x$summary
  r1 <- row_of(x$pairs$famid, x$pairs$id1)
  r2 <- row_of(x$pairs$famid, x$pairs$id2)
  pairs <- data.frame(row1 = pmin(r1, r2), row2 = pmax(r1, r2),
                      D2 = sprintf("%.3E", x$pairs$D2))
  list(summary = list(N = s$N, Mean = sprintf("%.4f", s$Mean), Var = sprintf("%.4f", s$Var),
                      SibCorr = sprintf("%.4f", s$SibCorr)),
       pairs = sorted_pairs(pairs),
       outliers = sort(row_of(x$outliers$famid, x$outliers$id)))
}

# Run's structure errors from errors.txt: each message is followed by the
# file's lines it is about (the person's, then the other record's).
run_errors <- function(run) {
  lines <- report_lines(run$errors)
  head <- which(!grepl("^ ", lines))
  kind <- ifelse(grepl("incorrect sex code", lines[head]), "sex code",
                 ifelse(grepl("duplicated", lines[head]), "duplicate",
                        ifelse(grepl("but (father|mother)", lines[head]), "parent role",
                               lines[head])))
  line_at <- function(k) {
    at <- ifelse(k <= length(lines) & grepl("^ ", lines[pmin(k, length(lines))]), k,
                 NA_integer_)
    as.integer(sub("^ +.*:([0-9]+): .*$", "\\1", lines[at])) - 1L
  }
  e <- data.frame(kind = kind, row = line_at(head + 1L), other_row = line_at(head + 2L))
  e[order(e$row, e$other_row, e$kind), ]
}

r_errors <- function(x) {
  e <- data.frame(kind = x$errors$kind, row = x$errors$row, other_row = x$errors$other_row)
  e[order(e$row, e$other_row, e$kind), ]
}

# The run's status as pedscreen() names its outcome.
run_outcome <- function(run) {
  status <- if (is.null(run$status)) "no summary" else run$status
  if (status == "screened") return("screened")
  if (grepl("pedigree structure errors", status, fixed = TRUE)) return("structure errors")
  status
}

# Both sides on one variant of a pedigree, written to a CSV file.
same_meaning <- function(v, trait, label) {
  file <- tempfile("variant", fileext = ".csv")
  on.exit(unlink(file))
  write_fields(v$header, v$fields, file)
  # As an R user reads a CSV file: read.csv's defaults (a header, strings
  # as character, "NA" and empty numeric fields as NA), nothing else; the
  # columns are found by their names and the missing trait is NA.
  d <- utils::read.csv(file)
  x <- suppressMessages(suppressWarnings(pedscreen(d, trait, name = "pedigree.ped")))
  run <- run_file(file, trait)
  expect_identical(x$outcome, run_outcome(run), label = paste(label, "outcome"))
  if (x$outcome != run_outcome(run)) return(invisible())
  if (x$outcome == "screened") {
    ours <- r_findings(x, d)
    theirs <- run_findings(run)
    expect_identical(ours$summary, theirs$summary, label = paste(label, "N, Mean, Var, SibCorr"))
    expect_false(anyNA(unlist(theirs$pairs[1:2])) || anyNA(theirs$outliers),
                 label = paste(label, "run's persons all in pedigree.key"))
    expect_false(anyNA(unlist(ours$pairs[1:2])) || anyNA(ours$outliers),
                 label = paste(label, "pedscreen()'s persons all in the frame"))
    expect_identical(ours$pairs, theirs$pairs, label = paste(label, "sib pairs and D2"))
    expect_identical(ours$outliers, theirs$outliers, label = paste(label, "outliers"))
  } else if (x$outcome == "structure errors") {
    expect_identical(r_errors(x), run_errors(run), label = paste(label, "structure errors"))
  }
  # pedscreen()'s report is run's outlier.out byte for byte but for its
  # first line, the file's name: both number families and persons alike and
  # answer the missing value with the same code.
  if (!is.null(x$report) && !is.null(run$report))
    expect_identical(sub("^[^\n]*\n", "", x$report), sub("^[^\n]*\n", "", run$report),
                     label = paste(label, "report but for its first line"))
}

test_that("pedscreen() and pedscreen-prep run mean the same by every spelling of a CSV file", {
  skip_if_not(dir.exists(real), "the real pedigrees (../shared) are not beside the project")
  skip_if(is.null(prep_program()), "pedscreen-prep is not built (PEDSCREEN_PREP)")
  skip_if(is.null(cli_program()), "the pedscreen program is not built (PEDSCREEN_BIN_DIR)")
  set.seed(20240617)
  small <- c("kinship2_sampleped.ped", "bluetit_tarsus.ped", "bluetit_back.ped")
  # The big minnbreast files (26,000 records and more): a few variants each.
  big <- list(minnbreast_endage.ped = c("numeric", "shuffled text"),
              minnbreast_errors.ped = c("numeric", "shuffled text"),
              minnbreast_yob.ped = c("sorted numeric"),
              minnbreast_endage_sex0.ped = c("numeric"))
  plan <- c(stats::setNames(rep(list(c("numeric", "text", "shuffled text", "sorted numeric")),
                                length(small)), small), big)
  for (name in names(plan)) {
    path <- file.path(real, name)
    if (!file.exists(path)) next
    p <- read_ped_text(path)
    trait <- names(p)[6L]
    numeric <- variant_numeric(p, trait)
    text <- variant_text(p, trait)
    variants <- list(numeric = numeric, text = text,
                     `shuffled text` = variant_shuffled(text),
                     `sorted numeric` = variant_sorted(numeric))
    for (kind in plan[[name]])
      same_meaning(variants[[kind]], trait, paste0(name, ", ", kind, ":"))
  }
})
