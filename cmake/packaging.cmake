# Debian package (make package): everything installed, that is the four
# programs and their manual pages, plus the README and what it walks through
# under share/doc/pedscreen: the example inputs with their report and
# pictures in examples/, and the picture of a run's page in doc/.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES examples/family.csv examples/family.fam examples/family.out examples/family.ped
              examples/family.pheno examples/family.pre examples/family.dat
              examples/family.svg examples/heights.csv examples/slips.ped examples/study.svg
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES doc/run_page.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pedscreen)
set(CPACK_PACKAGE_VENDOR "pedscreen developers")
set(CPACK_PACKAGE_CONTACT "pedscreen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "screen a pedigree for structure errors and within-family outliers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "pedscreen reads a pedigree file with one quantitative trait, checks the\n\
pedigree structure, forms every pair of full sibs and flags within-family\n\
outliers, writing the report outlier.out. pedscreen-large is the same\n\
program for registry-sized studies (ten million records), with its trait\n\
sums kept at extended precision. pedscreen-plot draws the report as an SVG\n\
picture. pedscreen-prep checks and converts the pedigree files people hold\n\
(CSV, TSV, PLINK .fam with phenotypes) and runs the whole screen.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
