\name{plot.pedscreen}
\alias{plot.pedscreen}
\title{Draw a screen's sib pairs and the D2 QQ panel}
\description{
Two panels with base graphics, as pedscreen-plot draws a report: the sib
pairs' traits with the identity line and the band |tr1 - tr2| = sqrt(threshold),
the flagged pairs in red and the most extreme of them labelled; and each pair's
D2/E(D2) against the chi-square(1) quantile at its rank, both on a
log(1 + value) scale, with the threshold line.
}
\usage{
\method{plot}{pedscreen}(x, labels = 20L, dense = 2000L, ...)
}
\arguments{
\item{x}{a \code{pedscreen} result.}
\item{labels}{how many of the most extreme flagged pairs are labelled.}
\item{dense}{above this many pairs the bulk is shaded by density instead of
  drawn as dots.}
\item{...}{passed to the first panel's \code{plot}.}
}
\value{\code{x}, invisibly.}
\examples{
plot(pedscreen(family, "height"))
}
