// The directive and header keywords of the source language, written once: each list expands
// into its enum and its texts. Lines are tested against them in the order given.
#pragma once

#include <string_view>

namespace morvel {

// Directives: honoured in every context, inside text and number blocks too.
#define MORVEL_DIRECTIVES(X)                                                                       \
    X(kBeginTad, "BEGIN TAD")                                                                      \
    X(kEndTad, "END TAD")                                                                          \
    X(kData, "DATA:")                                                                              \
    X(kBeginTcode, "BEGIN TCODE")                                                                  \
    X(kEndTcode, "END TCODE")                                                                      \
    X(kBeginArray, "BEGIN ARRAY")                                                                  \
    X(kEndArray, "END ARRAY")                                                                      \
    X(kBeginSegment, "BEGIN SEGMENT")                                                              \
    X(kEndSegment, "END SEGMENT")                                                                  \
    X(kSet, "SET")

// Header keywords: tested after the directives, on lines outside text and number blocks.
#define MORVEL_HEADERS(X)                                                                          \
    X(kId, "ID:")                                                                                  \
    X(kLen, "LEN:")                                                                                \
    X(kSubid, "SUBID:")                                                                            \
    X(kAttr, "ATTR:")

#define MORVEL_KEYWORD_ENUM(name, text) name,
#define MORVEL_KEYWORD_TEXT(name, text) text,

enum Directive { MORVEL_DIRECTIVES(MORVEL_KEYWORD_ENUM) kDirectiveCount };
inline constexpr std::string_view kDirectiveKeywords[kDirectiveCount] = {
    MORVEL_DIRECTIVES(MORVEL_KEYWORD_TEXT)};

enum Header { MORVEL_HEADERS(MORVEL_KEYWORD_ENUM) kHeaderCount };
inline constexpr std::string_view kHeaderKeywords[kHeaderCount] = {
    MORVEL_HEADERS(MORVEL_KEYWORD_TEXT)};

#undef MORVEL_KEYWORD_ENUM
#undef MORVEL_KEYWORD_TEXT

} // namespace morvel
