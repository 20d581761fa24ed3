\name{pedscreen}
\alias{pedscreen}
\alias{print.pedscreen}
\alias{summary.pedscreen}
\alias{print.summary.pedscreen}
\alias{as.data.frame.pedscreen}
\alias{print.pedscreen_set}
\alias{[[.pedscreen_set}
\title{Screen a pedigree data frame for structure errors and within-family outliers}
\description{
Runs pedscreen's screen on a data frame in the R process: the structure
checks, every full-sib pair, the sib correlation, the expected squared sib
difference and its spread, the flagged pairs and the within-family outliers,
with the program's own code and arithmetic. \code{$report} holds the bytes of
the report \file{outlier.out} that pedscreen writes for the same records.
}
\usage{
pedscreen(data, trait, famid = NULL, id = NULL, dadid = NULL, momid = NULL,
          sex = NULL, missing = NA, name = NULL, covar = NULL,
          transform = "none", unknown_sex_ok = FALSE, keep_report = NULL)
\method{print}{pedscreen}(x, ...)
\method{print}{pedscreen_set}(x, ...)
\method{[[}{pedscreen_set}(x, i, ...)
\method{summary}{pedscreen}(object, ...)
\method{as.data.frame}{pedscreen}(x, ...)
}
\arguments{
\item{data}{a data frame, one row per individual, in any order: when a family's
  rows stand apart, the frame is screened as \command{pedscreen-prep convert}
  writes such a file (each family as one block, families and people in the
  order of their ids, numbers before text, \code{F4} before \code{F10}), so
  that no order of the same rows changes a figure, and a message says how
  many families were joined. \code{$report} is then the report of the
  joined records, its line numbers theirs; \code{$errors} names the frame's
  rows.}
\item{trait}{the name of the trait column; when left out, the one
  numeric column besides the pedigree's and those named in \code{covar}. A
  column of text (as \code{read.csv} gives for a file that writes a missing
  value as \code{.}) is read value by value as \code{pedscreen-prep} reads
  the file: \code{.}, \code{-}, \code{NA}, \code{NULL} and the empty value
  are missing, \code{165,5} is 165.5, and a value that is no number is taken
  as missing with a warning that names its rows.
  Several names screen each of those traits of the same pedigree and give a
  \code{pedscreen_set}.}
\item{famid, id, dadid, momid, sex}{column names; each one left \code{NULL} is
  found by the field's common names (\code{famid/id/dadid/momid/sex},
  \code{ped/father/mother}, \code{FID/IID/PAT/MAT/SEX},
  \code{Family ID/Individual ID/Paternal ID/Maternal ID/Gender}, \code{sire/dam}),
  case ignored, the first that a column bears, as \code{pedscreen-prep} finds them.}
\item{missing}{a trait value that also means missing (as the answer to
  pedscreen's missing-value question, e.g. \code{-9}); \code{NA} is always
  missing.}
\item{name}{the name shown on the report's \code{INPUT FILE:} line (cut to 20
  characters); by default the expression given as \code{data}.}
\item{covar}{names of covariate columns: the trait is regressed on an
  intercept and these by least squares, over the rows that have the trait and
  every covariate, and the residuals are screened. A numeric column is a
  numeric covariate; a factor, character or logical column is a category,
  coded against its first level in sorted order (by value when every level is
  a number). \code{"sex"} (any case) is the pedigree's sex column. A row with
  the trait but a covariate \code{NA} is screened as missing. Or a one-sided
  formula of the frame's columns, \code{~ sex + age + I(age^2)}, expanded by
  \code{model.matrix} as \code{lm} expands it (factors by R's contrasts,
  interactions, \code{I()}), each column of the design a numeric covariate of
  the same least squares; the intercept is always fitted. A category's terms
  are named by the covariate and the data's level (\code{sexF},
  \code{batch10}).}
\item{transform}{\code{"none"}, \code{"log"} (the natural log, before the
  adjustment; a trait at or below 0 is an error) or \code{"int"} (the normal
  quantiles of the ranks, \eqn{(r - 3/8)/(n + 1/4)}, ties sharing their mean
  rank; after the adjustment).}
\item{unknown_sex_ok}{\code{TRUE} screens the people of unknown sex (\code{NA}
  or 0) who are nobody's parent in their family, as men, as
  \code{pedscreen-prep convert --unknown-sex-ok} does: a sex enters the screen
  only through a parent's role. Otherwise any sex but male or female is a
  structure error.}
\item{keep_report}{whether \code{$report} keeps the text of
  \file{outlier.out}; by default \code{TRUE} for one trait and \code{FALSE}
  for a set, whose reports would hold the pair table of every trait. Without
  it the screen is the same and \code{write_report} cannot write it. A kept
  text is written when \code{$report} is first read, from the records as
  screened, which the object holds until then; saved, it is a plain string.}
\item{x, object}{a \code{pedscreen} result, or a \code{pedscreen_set}.}
\item{i}{a trait of the set: the name of its column (or its screened name,
  such as \code{height_res}), or its number.}
\item{...}{not used.}
}
\details{
Ids may be character, factor or integer (or whole numbers). \code{NA} or 0 is
an unknown parent. A family column of plain integers keeps its numbers, and so
does a family whose ids are all plain integers; other families and ids are
numbered in the order they are screened in, and every result is
mapped back to the frame's own values and types. Sex may be 1/2, \code{M/F} or
\code{male/female}; any other value is a structure error, as in pedscreen.

A frame of more than 30000 records or 35000 sib pairs is screened with
pedscreen-large's capacities (10,000,000 records, 20,000,000 pairs) and its
extended-precision sums, as that program would screen it.

The frame's values mean what \code{pedscreen-prep} makes of the same values in
a file: an id is a number however it is signed or padded (\code{+104},
\code{0104} and \code{104} are one person) or a text; an unknown parent is
\code{NA}, \code{0}, or \code{""}, \code{.}, \code{-}, \code{NA} as text;
sex is 1, \code{M} or \code{male}, 2, \code{F} or \code{female} (any case),
and any other sex is unknown. Families and people are numbered as
\code{pedscreen-prep convert} numbers them, so that \code{$report} is the report
of the file it would write. With no \code{covar} or \code{transform} too,
pedscreen-large's extended sums are used where pedscreen's 4-byte sums would
misstate Mean or Var, as \code{pedscreen-prep run} decides for every trait.

With \code{covar} or \code{transform} the trait is prepared by the same
code as \code{pedscreen-prep run --covar/--transform}, with the same numbers:
the screened values are the prepared ones rounded to the 4-byte reals that
program writes, the trait is named as it names it (\code{height_res},
\code{height_int}, \code{height_res_int}, \code{height_log}), the missing code
is the one it chooses, and where pedscreen's 4-byte sums would misstate Mean or
Var by more than 0.1\% (a Mean near 0, as of residuals, is judged against the
trait's spread) pedscreen-large's extended sums are used. \code{$report} is then that program's \file{outlier.out} for the same
rows. A design that cannot be fitted (a constant covariate, collinear
covariates, a category level with a single row, fewer rows than terms) is an
error that names the column.
}
\value{
An object of class \code{pedscreen}, a list with
\item{summary}{a one-row data frame: \code{trait}, \code{N}, \code{Min},
  \code{Max}, \code{Mean}, \code{Var}, \code{SibCorr}, \code{ED2},
  \code{SDD2} and \code{threshold} (E(D2)+4SD(D2)). A figure that does not
  exist is \code{NA}: \code{Min} to \code{Var} with no trait value, and
  \code{SibCorr} to \code{threshold} with no pairs, no spread or structure
  errors. A frame with no rows, or no trait value, is screened with a warning
  that nothing was screened.}
\item{pairs}{one row per sib pair in the report's order: \code{famid},
  \code{dadid}, \code{momid}, \code{id1}, \code{id2} in the frame's ids,
  \code{tr1}, \code{tr2}, \code{D2} as the screen computed them (4-byte reals)
  and \code{flagged} (\code{D2} above the threshold). Ids of text are the
  frame's own strings, read from its columns when first asked for: the
  result holds on to those columns, not to copies, however the frame is
  changed or removed afterwards.}
\item{outliers}{the within-family outliers in the report's order, as
  \command{pedscreen-prep run}'s \file{outliers.txt} lists them: \code{famid}
  and \code{id}, the trait \code{value} as screened, and the outlier's most
  extreme flagged pair: the \code{sib} (in the frame's ids), its \code{D2} and
  \code{ratio}, \code{D2} over the threshold; \code{either} is \code{TRUE}
  when that pair is the only pair of its sibship, so that both sibs are named
  and either may be the one in error (\code{which_sib} \code{either} in
  \file{outliers.txt}).}
\item{errors}{the structure errors: \code{kind}, the \code{row} checked, the
  \code{other_row} it names (or \code{NA}), its \code{famid} and \code{id}, and
  the report's \code{message}. With errors the screen stops before the pairs.}
\item{report}{the text of \file{outlier.out}.}
\item{outcome}{\code{"screened"} or \code{"structure errors"}.}
\item{large}{whether pedscreen-large's build (capacities and extended sums)
  was used.}
\item{preparation}{what was done to the trait, e.g. \code{"adjusted for sex,
  age (R² 0.57)"}; \code{""} when nothing.}
\item{notes}{what the figures mean, as \command{pedscreen-prep run} notes
  them: the flagged pairs against those expected by chance for a normal trait,
  and a trait the screen does not suit (constant, binary, a count, strongly
  skewed, the sexes far apart, few pairs), with the argument that helps.}
\item{adjustment}{with \code{covar}: a data frame of \code{term},
  \code{estimate}, \code{standard_error} and \code{t}, with attributes
  \code{n} (rows fitted), \code{r_squared} and \code{lacking} (rows with the
  trait but a covariate missing); else \code{NULL}.}
}
\section{Many traits}{
\code{pedscreen(data, c("t1", "t2", ...))} screens each trait of the same
pedigree, coded once, and gives an object of class \code{pedscreen_set}, a
list with
\describe{
\item{\code{summary}}{one row per trait, the columns of one trait's
  \code{$summary}.}
\item{\code{outliers}}{the outliers of every trait, its \code{trait} in
  front.}
\item{\code{persons}}{the view across traits that \command{pedscreen-prep
  run} writes to \file{persons.tsv}, by the same code: one row per person
  with a value, most discordant with their family first: \code{famid},
  \code{id}, \code{traits} with a value, \code{outlier_traits} and
  \code{outlier_in} (the traits in which the person is an outlier, counted
  and named, \code{""} when none), \code{compared} (the traits in which the
  person was compared with both parents, or else with their sibs),
  \code{mean_capped_z2}, \code{score} and \code{p_value}. In each trait the
  person's difference from the parents' mean (or the sibs' mean) is squared
  over its expected variance, from the trait's \code{Var} and \code{SibCorr},
  and capped at 9; the sum over the traits, standardised, is the
  \code{score}, large for a person whose values are someone else's (a
  swapped sample). Correlated traits make \code{p_value} too small: rank by
  it, do not test. People with no family to compare come last, with
  \code{NA}.}
\item{\code{traits}}{each trait's \code{pedscreen} object, by its column's
  name; \code{x[["t1"]]} or \code{x[[1]]} gives it, the same as
  \code{pedscreen(data, "t1", keep_report = FALSE)}.}
}
Only the traits that were screened enter \code{$persons}. A family split
over the rows is said once, for the first trait.
}
\section{Printing}{
\code{print} gives the report's figures and the counts of pairs, flagged
pairs and outliers; \code{summary} adds the notes and the outliers with their
value, sib and \code{D2}.
}
\seealso{\code{\link{pedcheck}}, \code{\link{plot.pedscreen}},
  \code{\link{write_report}}, \code{\link{family}}}
\examples{
x <- pedscreen(family, "height")
x
summary(x)
x$outliers
head(as.data.frame(x))
cat(x$report)
family$age <- 20 + seq_len(nrow(family)) \%\% 40
adjusted <- pedscreen(family, "height", covar = c("sex", "age"))
adjusted$adjustment
family$weight <- round(family$height / 2.5 + seq_len(nrow(family)) \%\% 7, 1)
both <- pedscreen(family, c("height", "weight"))
both
both[["weight"]]
head(both$persons)
}
