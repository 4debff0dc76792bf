// The compiler's library; its parts join as the data sources land.
