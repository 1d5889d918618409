// The window framework: window and dialog templates with message maps.
