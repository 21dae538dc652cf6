-- The back-office documents and the restaurant account a sale carries, beside its
-- header's ID_ECF_PRE_VENDA_CABECALHO and ID_ECF_DAV: every pre-sale (TIPO 'PREVENDA',
-- ID_DOCUMENTO its id) and DAV ('DAV', its number) loaded into it and the account handed
-- to it ('COMANDA', its number, kind and company), written as they are loaded and with
-- the sale when it is stored. The notes that close them after a stop are held against it.
CREATE TABLE ECF_VENDA_DOCUMENTO (
  ID INTEGER NOT NULL AUTO_INCREMENT,
  ID_ECF_VENDA_CABECALHO INTEGER NOT NULL,
  TIPO VARCHAR(10) NOT NULL,
  ID_DOCUMENTO INTEGER NOT NULL,
  TIPO_COMANDA VARCHAR(10),
  ID_EMPRESA INTEGER,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;
CREATE INDEX ECF_VENDA_DOCUMENTO_VENDA ON ECF_VENDA_DOCUMENTO (ID_ECF_VENDA_CABECALHO);
