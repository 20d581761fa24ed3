\name{pedcheck}
\alias{pedcheck}
\alias{print.pedcheck}
\title{Check a pedigree data frame before a screen}
\description{
Runs pedscreen-prep's check on the records that \code{\link{pedscreen}} would
screen and returns its findings, in its words, with the frame's row and the
column each one is about.
}
\usage{
pedcheck(data, trait, famid = NULL, id = NULL, dadid = NULL, momid = NULL,
         sex = NULL, missing = NA, unknown_sex_ok = FALSE)
\method{print}{pedcheck}(x, ...)
}
\arguments{
\item{data, famid, id, dadid, momid, sex, missing, unknown_sex_ok}{as for
  \code{\link{pedscreen}}.}
\item{trait}{the trait column, as for \code{\link{pedscreen}}, but of any
  type: a column read as text (\code{"17O.5"}, \code{"165,5"}) is judged value
  by value, each value that pedscreen would not read as meant named by its row;
  blanks around a value are dropped and an empty value is missing.}
\item{x}{a \code{pedcheck} result.}
\item{...}{passed on when a part of the findings prints as a data frame.}
}
\value{
An object of class \code{pedcheck}, a data frame with one row per finding: \code{row} (the frame's row, \code{NA}
for a finding about the whole frame), \code{column} (the column it is about,
or \code{NA}), \code{severity} (\code{"error"}, \code{"warning"} or
\code{"note"}) and \code{message}. The checker's closing line, which
counts the missing traits, is the attribute \code{"summary"}; \code{print}
gives each finding on a line with its row and column, then that line. Messages name families and individuals by the
codes the screen uses, which are the frame's own ids where they are integers.
}
\examples{
pedcheck(family, "height")
slips <- family
slips$sex[3] <- NA
pedcheck(slips, "height")
}
