-- The management-report index by function (FUNCAO "MesaAberta" ...): CODIGO the
-- printer's report index, GERENCIAL its description.
CREATE TABLE rGerencial (
  ID INTEGER NOT NULL AUTO_INCREMENT,
  FUNCAO VARCHAR(30),
  CODIGO INTEGER,
  GERENCIAL VARCHAR(50),
  PRIMARY KEY (ID)
) ENGINE=InnoDB;
