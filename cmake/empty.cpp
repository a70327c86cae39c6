// Keeps a library target valid while its folders add the real sources.
