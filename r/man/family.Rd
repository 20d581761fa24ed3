\name{family}
\alias{family}
\docType{data}
\title{The example pedigree as a data frame}
\description{
pedscreen's example pedigree (\file{family.ped}) as an R user holds it: 65
individuals in 12 families, text ids, \code{NA} for an unknown parent and for
a missing height, sex as \code{"M"}/\code{"F"}. The file itself is in
\file{extdata/family.ped} of the installed package, with the program's report
on it in \file{extdata/family.out}.
}
\usage{family}
\format{A data frame with columns \code{famid}, \code{id}, \code{dadid},
\code{momid}, \code{sex} (character) and \code{height} (numeric, cm).}
\source{Made up for the example.}
\examples{
str(family)
pedscreen(family, "height")
}
