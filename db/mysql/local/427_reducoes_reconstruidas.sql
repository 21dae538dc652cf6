-- A Redução Z the printer made and the database lost (a backup put back): its R02, R03,
-- Sintegra day and payment means are rebuilt from the printer's fiscal memory and
-- marked RECONSTRUIDA 'S'. R02_MEIO_PAGAMENTO keeps the Z's payment means (net of
-- change) so that the day's A2 comes from the printer while its sales are lost.
ALTER TABLE R02 ADD RECONSTRUIDA VARCHAR(1);
ALTER TABLE SINTEGRA_60M ADD RECONSTRUIDA VARCHAR(1);

CREATE TABLE R02_MEIO_PAGAMENTO (
  ID INTEGER NOT NULL AUTO_INCREMENT,
  ID_R02 INTEGER,
  DATA_ACUMULADO DATE,
  DESCRICAO VARCHAR(30),
  TOTAL DECIMAL(18,4),
  PRIMARY KEY (ID)
) ENGINE=InnoDB;
