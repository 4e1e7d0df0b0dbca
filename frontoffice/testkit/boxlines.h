// The lines of a list box or combo box as texts, for comparing with the lines a test expects.
#pragma once
#include <string>
#include <vector>

class TComboBox;
class TListBox;
class TStringList;

std::vector<std::string> Lines(const TStringList& items);
std::vector<std::string> Lines(TComboBox& box);
std::vector<std::string> Lines(TListBox& box);
