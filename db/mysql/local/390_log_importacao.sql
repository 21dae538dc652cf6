-- The load-file lines a store operation rejected: the first 250 characters of the
-- line with the date and time of the import.

CREATE TABLE LOG_IMPORTACAO (
  ID INTEGER NOT NULL AUTO_INCREMENT,
  DATA_IMPORTACAO DATETIME,
  LOG_ERRO VARCHAR(250),
  PRIMARY KEY (ID)
);
