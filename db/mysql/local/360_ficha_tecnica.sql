-- The till's copy of the technical sheets of the back office (one row per component
-- of a produced product), kept up to date by the back-office load.

CREATE TABLE FICHA_TECNICA (
  ID INTEGER NOT NULL,
  ID_PRODUTO INTEGER,
  DESCRICAO VARCHAR(100),
  ID_PRODUTO_FILHO INTEGER,
  QUANTIDADE DECIMAL(18,4),
  PRIMARY KEY (ID)
) ENGINE=InnoDB;
