-- Program version the local schema was last upgraded to.
CREATE TABLE VERSAO (
  VBANCO VARCHAR(20)
) ENGINE=InnoDB;
