-- The pump interventions of a station whose tills share this back office: the till whose
-- intervention form records one (its own database keeps the whole record) writes here
-- the jump of nozzle ID_BICO's meter from ENCERRANTE_ANTERIOR to ENCERRANTE_POSTERIOR,
-- so that no till of the station charges that jump as a loss. TERMINAL is the recording
-- till ("<terminal number>/<printer serial>"), DATA_REGISTRO when it recorded it.
CREATE TABLE INTERVENCAO_POSTO (
  ID INTEGER NOT NULL AUTO_INCREMENT,
  ID_BICO INTEGER NOT NULL,
  ENCERRANTE_ANTERIOR DECIMAL(18,3) NOT NULL,
  ENCERRANTE_POSTERIOR DECIMAL(18,3) NOT NULL,
  DATA_INTERVENCAO DATE,
  HORA_INTERVENCAO TIME,
  TERMINAL VARCHAR(60) NOT NULL,
  DATA_REGISTRO DATETIME,
  PRIMARY KEY (ID)
);

CREATE INDEX INTERVENCAO_POSTO_BICO ON INTERVENCAO_POSTO (ID_BICO);
