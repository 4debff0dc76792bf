// The window backend and the image writer join here.
