\name{plot.pedscreen}
\alias{plot.pedscreen}
\title{Draw a screen's sib pairs and the D2 QQ panel}
\description{
Two panels with base graphics, as pedscreen-plot draws a report: the sib
pairs' traits with the identity line and the band |tr1 - tr2| = sqrt(threshold),
the flagged pairs in red and the most extreme of them labelled; and each pair's
D2/E(D2) against the chi-square(1) quantile at its rank, both on a
log(1 + value) scale, with the threshold line. Both panels are square, the
pairs' axes on the range of the data; a label stands beside its point where
it stays inside the plot and clear of the others, on a pale ground, and is
left out where it fits nowhere. Readable from 480 x 480 pixels up.
}
\usage{
\method{plot}{pedscreen}(x, labels = 20L, dense = 2000L, ...)
}
\arguments{
\item{x}{a \code{pedscreen} result.}
\item{labels}{how many of the most extreme flagged pairs may be labelled
  (those that fit).}
\item{dense}{above this many pairs the bulk is shaded by density instead of
  drawn as dots.}
\item{...}{passed to the first panel's \code{plot}.}
}
\value{\code{x}, invisibly.}
\examples{
plot(pedscreen(family, "height"))
}
