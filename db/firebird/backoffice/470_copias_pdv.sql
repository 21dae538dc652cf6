-- The tills' documents copied into the back office, one row per document and kind of
-- copy, written in the same transaction as the copy: a till stopped before it marked the
-- document copied in its own database, or whose database was replaced by an older copy,
-- never copies it twice, and a document to which a restored or new database gives an ID
-- already used still reaches the back office. TERMINAL the till's number (NUMEROECF),
-- SERIE_ECF its printer's serial ('' when unknown), ETAPA the kind of copy and DOCUMENTO
-- the document's key on that printer:
--   V  the sale (cash book, payments, items and their stock)  the sale's COO
--   E  the Redução Z's stock lowering of the sale's items     the sale's COO
--   R  a receivable                                            the sale's COO, "/", its
--                                                              place among the sale's
--   S  a withdrawal, U  a top-up                               its receipt's COO
--   C  a cancelled coupon taken out                            the coupon's COO
--   Z  a Redução Z summary (MESTRE, ANALITICO; one of a date   its CRZ
--      the back office holds for the terminal is not copied)
-- A document stored without that number is keyed "ID <its ID in the till's database>",
-- followed by what else tells it apart (a top-up: its movement's opening; a summary: its
-- date). COO and ID_LOCAL (the document's ID in the till's database at the copy) are for
-- whoever reads the marks.
CREATE TABLE INTEGRACAO_DOCUMENTO_PDV (
  TERMINAL VARCHAR(20) NOT NULL,
  SERIE_ECF VARCHAR(40) NOT NULL,
  ETAPA VARCHAR(1) NOT NULL,
  DOCUMENTO VARCHAR(60) NOT NULL,
  COO INTEGER,
  ID_LOCAL INTEGER,
  DATA_INTEGRACAO TIMESTAMP,
  PRIMARY KEY (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO)
);

-- The marks of the sales' copies kept by sale ID until now, carried over by the sale's COO.
INSERT INTO INTEGRACAO_DOCUMENTO_PDV (TERMINAL, SERIE_ECF, ETAPA, DOCUMENTO, COO, ID_LOCAL, DATA_INTEGRACAO)
SELECT TERMINAL, SERIE_ECF, ETAPA, CASE WHEN COO > 0 THEN CAST(COO AS VARCHAR(60)) ELSE 'ID ' || ID_VENDA END, MAX(COO), MAX(ID_VENDA),
  MAX(DATA_INTEGRACAO)
FROM INTEGRACAO_VENDA_PDV
GROUP BY TERMINAL, SERIE_ECF, ETAPA, CASE WHEN COO > 0 THEN CAST(COO AS VARCHAR(60)) ELSE 'ID ' || ID_VENDA END;
DROP TABLE INTEGRACAO_VENDA_PDV;
