// The registration of this folder's windows, run once by main() at program start.
#pragma once

// The notebook's pages in FijosPages ("TImPanel", "TTiPanel", the eight code-table pages, the
// master data's "TAutoPanel", "TFiPanel", "TColorPanel" and the other pages), and "TFijosForm", "TUbPanel" and
// "THdPanel" in the controls' class registry
// (the main window and the breakdowns form create them by name). A second call is a programming
// error (the registries refuse a repeated name).
void RegisterConfigClasses();
