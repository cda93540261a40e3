#pragma once

class CVX50TextDoc;

// Old project files may hold elements numbered 0. Once a project is loaded,
// each such element, in list order, takes the lowest number its class leaves
// free on its screen. The project is not marked modified: the user changed
// nothing, so closing it asks nothing; a save stores the numbers. Returns
// whether any element was numbered.
bool NumberUnnumberedElements(CVX50TextDoc& document);
