-- A fiscal printer whose detail memory is chained (the plain-printer emulator's
-- ZIVoECF001.MFD, each record with its digest, and its state file with its place in it),
-- by serial number, from the first start that found it so (DATA_HORA, the printer's COO
-- then). From then on files of that printer without the chain (a copy from before it,
-- or one whose digests were taken out) are refused: an earlier version's files are taken
-- once per printer.
CREATE TABLE ECF_MFD_ENCADEADA (
  ID INTEGER NOT NULL AUTO_INCREMENT,
  SERIE VARCHAR(30) NOT NULL,
  DATA_HORA DATETIME NOT NULL,
  COO INTEGER,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;
CREATE UNIQUE INDEX ECF_MFD_ENCADEADA_SERIE ON ECF_MFD_ENCADEADA (SERIE);
