// The master data's boxes for the field bevel's factory: RegisterMasterDataFieldBoxes registers
// every box a field kind names (the code-table boxes, THabTituloBox and TCarSelect) by class
// name. The program's main() calls it once; calling it again does nothing.
#pragma once

void RegisterMasterDataFieldBoxes();
