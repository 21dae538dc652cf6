-- Protected tables of the PAF-ECF rules and the row counts the program keeps of
-- them, the sale payments, and the fiscal operation codes. The register, fuel and
-- restaurant tables start with their key; the routines that write them add their
-- columns.

-- The stored row count of each protected table under its code (PRD, DVC, DVT, R01
-- to R07, C2, A2, S2, S3, H2, U1, D4); a count that differs from the table's rows
-- means rows were added or removed outside the program.
CREATE TABLE VERIFICACAO (
  TIPO VARCHAR(3) NOT NULL,
  QTDE INTEGER,
  PRIMARY KEY (TIPO)
) ENGINE=InnoDB;
-- PAF-ECF registers: identification of the printer and the software (R01), Reduções Z (R02)
-- and their totals (R03), non-fiscal documents (R06).
CREATE TABLE R01 (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

CREATE TABLE R02 (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

CREATE TABLE R03 (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

CREATE TABLE R06 (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

-- Restaurant tabs (S2 headers, S3 items) and the tabs of the order screens.
CREATE TABLE S2 (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

CREATE TABLE S3 (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

-- An account's number is unique only within its kind and company.
CREATE TABLE COMANDA_CABECALHO (
  ID INTEGER NOT NULL,
  TIPO_COMANDA VARCHAR(10) NOT NULL,
  ID_EMPRESA INTEGER NOT NULL,
  PRIMARY KEY (ID, TIPO_COMANDA, ID_EMPRESA)
) ENGINE=InnoDB;

CREATE TABLE COMANDA_DETALHE (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

-- Technical production index (H2), instalment payments (M_PAGAMENTOS) and fuelings.
CREATE TABLE REGISTROH2 (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

CREATE TABLE M_PAGAMENTOS (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

CREATE TABLE ABASTECIMENTO (
  ID INTEGER NOT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

-- Payments of the sales, one row per payment type used.
CREATE TABLE ECF_TOTAL_TIPO_PGTO (
  ID INTEGER NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;

-- Fiscal operation codes; the configuration's CFOP_ECF and CFOP_NF2 hold a CFOP.
CREATE TABLE CFOP (
  ID INTEGER NOT NULL,
  CFOP INTEGER,
  PRIMARY KEY (ID)
) ENGINE=InnoDB;
