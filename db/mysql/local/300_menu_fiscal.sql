-- The fiscal menu: the payment-means rows take their ID from the table when inserted
-- without one, and RGERENCIAL maps a management report's name (GERENCIAL, such as
-- "ENCERRANTES") to the printer's report index (CODIGO).
ALTER TABLE M_PAGAMENTOS MODIFY ID INTEGER NOT NULL AUTO_INCREMENT;

CREATE TABLE RGERENCIAL (
  ID INTEGER NOT NULL AUTO_INCREMENT,
  GERENCIAL VARCHAR(30),
  CODIGO INTEGER,
  PRIMARY KEY (ID)
);
