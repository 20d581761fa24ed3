# Times pedscreen() of the R package on the minnbreast_endage frame against
# the base-R yardstick sibpair_screen() (../shared/bench/sibpairs.R) in the
# same R process, both from the same data frame (text ids, NA), so that the
# frame's conversion counts. Then times a frame of 1,000,000 records, and
# 200 traits of 5,000 people screened as one set.
#
#   Rscript bench/r_bench.R [REPEATS]     (the package installed, or R_LIBS set)
#
# Processor time (user + system), median of the repeats. Goals: pedscreen()
# at most 0.05 of sibpair_screen()'s time; the set of 200 traits in at most
# 0.5 s, its reports not kept.
suppressPackageStartupMessages(library(pedscreen))
args <- commandArgs(TRUE)
repeats <- if (length(args)) as.integer(args[1]) else 9L
root <- normalizePath(file.path(dirname(sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))), ".."))
shared <- file.path(root, "..", "shared")
# Only its function: the script's own timing part would run on our arguments.
eval(parse(file.path(shared, "bench", "sibpairs.R"))[[1]])
path <- file.path(shared, "testdata", "pedigrees", "minnbreast_endage.ped")
d <- read.table(path, header = TRUE, colClasses = c(rep("character", 5), "numeric"))
trait <- names(d)[6]
names(d)[1:5] <- c("famid", "id", "dadid", "momid", "sex")
for (col in c("dadid", "momid")) d[[col]][d[[col]] == "0"] <- NA
d[[trait]][d[[trait]] == -9] <- NA

cpu <- function(expr) {
  t <- system.time(expr, gcFirst = FALSE)
  t[["user.self"]] + t[["sys.self"]]
}
median_cpu <- function(f) median(vapply(seq_len(repeats), function(i) cpu(f()), 0))
# Many calls per timing: one call is shorter than the clock's step.
per_call <- function(f, calls) median_cpu(function() for (k in seq_len(calls)) f()) / calls

ours <- per_call(function() pedscreen(d, trait), 20L)
yard <- per_call(function() sibpair_screen(d, trait), 3L)
cat(sprintf("minnbreast_endage (%d rows): pedscreen() %.4f s, sibpair_screen() %.4f s, ratio %.3f (goal <= 0.05)\n",
            nrow(d), ours, yard, ours / yard))
# The pairs' text ids are read from the frame when first asked for: the
# same screen with every one of them read, as a caller that uses them pays.
read_ids <- function() {
  p <- pedscreen(d, trait)$pairs
  for (col in c("famid", "dadid", "momid", "id1", "id2")) p[[col]][] <- p[[col]]
}
all_read <- per_call(read_ids, 20L)
cat(sprintf("  with every pair's ids read: %.4f s, ratio %.3f\n", all_read, all_read / yard))

n <- 1e6
fam <- rep(seq_len(n / 5), each = 5)
role <- rep(1:5, n / 5)
big <- data.frame(famid = paste0("F", fam), id = paste0("P", role),
                  dadid = ifelse(role > 2, "P1", NA), momid = ifelse(role > 2, "P2", NA),
                  sex = ifelse(role == 2, "F", "M"), y = round(rnorm(n, 170, 9), 1))
big_time <- median_cpu(function() pedscreen(big, "y"))
x <- pedscreen(big, "y")
cat(sprintf("1,000,000 rows with text ids: pedscreen() %.2f s (%d pairs, pedscreen-large's capacities: %s)\n",
            big_time, nrow(x$pairs), x$large))

# 1,000 families of two parents and three children, 200 traits: one call.
n <- 5000
fam <- rep(seq_len(n / 5), each = 5)
role <- rep(1:5, n / 5)
many <- data.frame(famid = paste0("F", fam), id = paste0("P", role),
                   dadid = ifelse(role > 2, "P1", NA), momid = ifelse(role > 2, "P2", NA),
                   sex = ifelse(role == 2, "F", "M"))
traits <- sprintf("t%03d", 1:200)
many[traits] <- lapply(traits, function(t) round(rnorm(n, 170, 9), 1))
set_time <- median_cpu(function() pedscreen(many, traits))
loop_time <- median_cpu(function() for (t in traits) pedscreen(many, t))
x <- pedscreen(many, traits)
cat(sprintf(paste0("200 traits of 5,000 people: pedscreen() of the set %.3f s (goal <= 0.5), ",
                   "its object %.1f MB; one call per trait with its report %.3f s\n"),
            set_time, as.numeric(utils::object.size(x)) / 2^20, loop_time))
