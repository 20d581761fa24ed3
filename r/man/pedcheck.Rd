\name{pedcheck}
\alias{pedcheck}
\title{Check a pedigree data frame before a screen}
\description{
Runs pedscreen-prep's check on the records that \code{\link{pedscreen}} would
screen and returns its findings, in its words, with the frame's row and the
column each one is about.
}
\usage{
pedcheck(data, trait, famid = NULL, id = NULL, dadid = NULL, momid = NULL,
         sex = NULL, missing = NA)
}
\arguments{
\item{data, trait, famid, id, dadid, momid, sex, missing}{as for
  \code{\link{pedscreen}}.}
}
\value{
A data frame with one row per finding: \code{row} (the frame's row, \code{NA}
for a finding about the whole frame), \code{column} (the column it is about,
or \code{NA}), \code{severity} (\code{"error"}, \code{"warning"} or
\code{"note"}) and \code{message}. The checker's closing line is the
attribute \code{"summary"}. Messages name families and individuals by the
codes the screen uses, which are the frame's own ids where they are integers.
}
\examples{
pedcheck(family, "height")
slips <- family
slips$sex[3] <- NA
pedcheck(slips, "height")
}
