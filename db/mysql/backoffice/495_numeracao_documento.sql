-- The numbers the tills give the documents they write here: for each kind (TIPO
-- 'PRE_VENDA' the ID of a pre-sale a merge makes, 'DAV' the NUMERO_DAV of a DAV a merge
-- or the NFC-e screen makes) ULTIMO is the highest number a till gave or deleted. A new
-- number is above it and above every number the table of the kind holds, drawn with the
-- kind's row locked in the transaction that writes the document; the purge of old
-- pre-sales raises it to the highest ID it deletes. So a number is never given twice,
-- whatever was deleted since. A pre-sale's number keeps TBNUMVENDA (from which the tills
-- number the pre-sales of the tables they close) in step. A back office that deletes
-- documents itself raises ULTIMO to the highest number it deletes (or numbers its own
-- documents above it).
CREATE TABLE NUMERACAO_DOCUMENTO (
  TIPO VARCHAR(20) NOT NULL,
  ULTIMO BIGINT,
  PRIMARY KEY (TIPO)
) ENGINE=InnoDB;

-- The numbers held when the table is brought up.
INSERT INTO NUMERACAO_DOCUMENTO (TIPO, ULTIMO)
SELECT 'PRE_VENDA', COALESCE(MAX(ID), 0) FROM PRE_VENDA_CABECALHO;
INSERT INTO NUMERACAO_DOCUMENTO (TIPO, ULTIMO)
SELECT 'DAV', COALESCE(MAX(CASE WHEN TRIM(NUMERO_DAV) REGEXP '^[0-9]{1,18}$' THEN CAST(TRIM(NUMERO_DAV) AS SIGNED) END), 0)
FROM DAV_CABECALHO;
