// The fingerprint of a relay's protection settings: a SHA-256 over its
// setting lines in a stable form, so that two files with the same protection
// settings have the same fingerprint, whatever their identification texts.
//
// The stable form is the setting lines as the exporter writes them
// ("NUMBER,'KEY'='NAME','RANGE','VALUE','UNIT'", each ended by CR LF), in
// the text's order, without the opening block, the identification texts
// (VERSION, RELAY, DATE, AUTHOR, DEPARTMENT, COMPANY, USERLINE 1 and 2,
// COMMENT) and the bookkeeping lines (HDCHECK, CHECKSUM, FILEFORMAT,
// RELAYType, TRANS CONNECTION). A file of form A records is taken as the
// form E file with the same settings: the lines only form E records carry
// are in it, from zero bytes ("None" for their lists), so that a form A file
// and a form E file have the same fingerprint exactly when the form E file
// uses none of those settings and all others agree.
#pragma once

#include <setxfer/setxfer.h>

// Fingerprint and settings_fingerprint() are declared in the public header.
