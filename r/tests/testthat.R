library(testthat)
library(pedscreen)
test_check("pedscreen")
