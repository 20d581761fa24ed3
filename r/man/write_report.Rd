\name{write_report}
\alias{write_report}
\title{Write a screen's report as outlier.out}
\description{Writes the bytes of the report \file{outlier.out} that pedscreen
writes for the same records.}
\usage{write_report(x, file = "outlier.out")}
\arguments{
\item{x}{a \code{pedscreen} result.}
\item{file}{the file to write.}
}
\value{\code{file}, invisibly.}
\examples{
file <- tempfile(fileext = ".out")
write_report(pedscreen(family, "height"), file)
readLines(file, 4)
}
