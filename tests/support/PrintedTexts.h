// The texts of a printed PDF sheet with the sizes they print at, read from
// the sheet's content streams: the size a text's glyphs take on the paper
// is its font size through the text matrix and the drawing's matrices (what
// a viewer shows), not the box a text tool lays around the word.
#pragma once

#include <string>
#include <vector>

struct PrintedText
{
    // The characters of the strings shown, as the file holds them (a
    // subset font's codes stand for the characters they are cut from).
    std::string text;
    // Points on the paper.
    double size = 0.0;
    // Where its baseline starts, in points from the sheet's left and top.
    double x = 0.0;
    double y = 0.0;
};

// Every text shown on one sheet (counted from 1) of the PDF file, forms
// drawn on it included, in drawing order; empty when the file or the sheet
// cannot be read.  A failure to read is told in *problem when given.
std::vector<PrintedText> ReadPrintedTexts(const std::string& pdf, int sheet, std::string* problem = nullptr);
