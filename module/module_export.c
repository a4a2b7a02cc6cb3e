/* The loadable module is the core library whole; this unit only gives it a source. */
