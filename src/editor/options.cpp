// The album editor.
