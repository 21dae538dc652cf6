-- The back office's cash book (IDS: the till's top-up or withdrawal ID) and the
-- till top-ups, as far as the till's withdrawal and top-up list deletes their rows.
CREATE TABLE TBCAIXA (
  ID INTEGER NOT NULL AUTO_INCREMENT,
  IDS INTEGER,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

CREATE TABLE TBSUPRIMENTOPV (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;
