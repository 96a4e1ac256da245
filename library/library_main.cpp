// The shared library's own translation unit; the entry points come from the exports archive,
// linked whole so that every one of them is kept.
