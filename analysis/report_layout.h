#pragma once
// The layout of outlier.out in one place: the fixed sentences and headings,
// the format of every column-laid line, and the widths of its fields. The
// report writer prints with these, and the plot's report reader and the
// tests read and build reports with the same constants.
//
// Free-format lines are written with one leading blank, which the texts here
// do not hold; `kFreeLead` is that blank for a reader.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace report_layout {

inline constexpr std::string_view kFreeLead = " ";

// The largest and the smallest integer an integer field of `width`
// characters shows; any other prints as asterisks (a minus sign takes a
// character of its own).
constexpr std::int64_t largest_in_width(std::size_t width) {
  std::int64_t largest = 0;
  for (std::size_t k = 0; k < width; ++k) largest = 10 * largest + 9;
  return largest;
}
constexpr std::int64_t smallest_in_width(std::size_t width) {
  return width == 0 ? 0 : -largest_in_width(width - 1);
}

// The notice a run leaves behind when it ends before the pedigree is read.
inline constexpr std::string_view kFailureNotice =
    "ERROR: cannot open or read pedigree file";
inline constexpr std::string_view kFailureHint =
    "Press \"Ctrl O\" to see system information  ";

// Header lines.
inline constexpr std::string_view kInputFileLabel = "INPUT FILE: ";
inline constexpr std::size_t kInputFileWidth = 20;  // the file name, blank-padded
inline constexpr std::string_view kMissingValueLabel = "MISSING VALUE:";
inline constexpr std::string_view kNoMissingValue = "MISSING VALUE: no";

// Pedigree structure errors, one line each; the run stops after them.
inline constexpr std::string_view kSexCodeFormat = "(a,i6,a,i2)";
inline constexpr std::string_view kSexCodeText = "Sex error: Person ";
inline constexpr std::string_view kSexCodeTail = " has incorrect sex code ";
inline constexpr std::string_view kParentRoleFormat =
    "('Sex error: Person',i6,' is ',a6,', but ',a6,' in line',i6)";
inline constexpr std::string_view kDuplicateFormat = "(3(a,i6))";
inline constexpr std::string_view kDuplicateText = "Person ";
inline constexpr std::string_view kDuplicateMiddle = " was duplicated in lines:";
inline constexpr std::string_view kDuplicateTail = " and";
// The person in every structure error line (the i6 of the formats above).
inline constexpr std::size_t kErrorPersonWidth = 6;
// How every structure error line begins.
inline constexpr std::array<std::string_view, 2> kStructureErrorStarts = {"Sex error",
                                                                          kDuplicateText};

// The outlier section.
inline constexpr std::string_view kOutliersFound =
    "INDIVIDUAL(s) IDENTIFIED AS WITHIN-FAMILY OUTLIER(s):";
inline constexpr std::string_view kNoOutliers = "WITHIN-FAMILY OUTLIERS DID NOT FOUND";
inline constexpr std::string_view kOutlierFormat = "(i5,i8)";
inline constexpr std::size_t kOutlierFamWidth = 5;
inline constexpr std::size_t kOutlierIdWidth = 8;
inline constexpr std::string_view kRule =
    "==================================================";

// The trait statistics: a heading line and one line of values. The values
// line ends after its last real: the trailing blanks of the format are not
// written.
inline constexpr std::string_view kStatisticsTitle = "QUANTITATIVE TRAIT STATISTICS";
inline constexpr std::string_view kStatisticsHeadingFormat = "(13x,a8,5(a15))";
inline constexpr std::array<std::string_view, 6> kStatisticsHeadings = {
    "N", "Min ", "Max ", "Mean ", "Var  ", "SibCorr"};
inline constexpr std::string_view kStatisticsFormat = "(a13,i8,5(f13.4,2x))";
inline constexpr std::size_t kTraitNameWidth = 13;
inline constexpr std::size_t kCountWidth = 8;
inline constexpr std::size_t kStatisticWidth = 13;
inline constexpr std::size_t kStatisticGap = 2;
inline constexpr std::size_t kStatisticsHeadingWidth =
    kTraitNameWidth + kCountWidth + 5 * 15;
inline constexpr std::size_t kStatisticsLineWidth =
    kTraitNameWidth + kCountWidth + 5 * (kStatisticWidth + kStatisticGap) - kStatisticGap;

// The parameters of the squared-difference distribution, one line each. The
// trailing text field of each format gets no item and writes nothing.
inline constexpr std::string_view kParametersTitle =
    "EXPECTED PARAMETERS OF SQUARED DIFFERENCE DISTRIBUTION:";
inline constexpr std::string_view kExpectedFormat = "(a14,E11.4,a13)";
inline constexpr std::string_view kSdFormat = "(a14,E11.4,a11)";
inline constexpr std::string_view kThresholdFormat = "(a14,E11.4,a11)";
inline constexpr std::string_view kExpectedLabel = "E(D2)        =";
inline constexpr std::string_view kSdLabel = "SD(D2)       =";
inline constexpr std::string_view kThresholdLabel = "E(D2)+4SD(D2)=";
inline constexpr std::size_t kParameterLabelWidth = 14;
inline constexpr std::size_t kParameterWidth = 11;

// The pair table: a heading line and one line per sib pair.
inline constexpr std::string_view kPairHeadingFormat = "(5a8,2a12,a11)";
inline constexpr std::array<std::string_view, 8> kPairHeadings = {
    "fam", "fa  ", "mo  ", "id_1 ", "id_2 ", "tr_1  ", "tr_2  ", "D2   "};
inline constexpr std::string_view kPairFormat = "(5i8,2e12.4,e11.4)";
inline constexpr std::size_t kPairIdWidth = 8;
inline constexpr std::size_t kPairTraitWidth = 12;
inline constexpr std::size_t kPairD2Width = 11;
inline constexpr std::size_t kPairLineWidth =
    5 * kPairIdWidth + 2 * kPairTraitWidth + kPairD2Width;

}  // namespace report_layout
