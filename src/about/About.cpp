// The About box.
