-- The PAF-ECF requirement profile of each state (the sale screen takes the row of the
-- company's state when the configuration's PERFIL_PAF is not empty; the NFC-e screen
-- is offered for the profiles W, Z and S). Loaded by the "PERFIL_UNIDADE" record.

CREATE TABLE PERFIL_UNIDADE (
  ID INTEGER NOT NULL,
  UF CHAR(2),
  PERFIL VARCHAR(2),
  PRIMARY KEY (ID)
);
