\name{pedscreen-package}
\alias{pedscreen-package}
\docType{package}
\title{pedscreen: screen pedigree data for structure errors and within-family outliers}
\description{
\code{\link{pedscreen}} screens a data frame with the program's own code;
\code{\link{pedcheck}} checks it first; \code{\link{plot.pedscreen}} draws the
pairs; \code{\link{write_report}} writes \file{outlier.out}.
\code{vignette("pedscreen")} walks a study from the check to the screen
without its outliers.
}
