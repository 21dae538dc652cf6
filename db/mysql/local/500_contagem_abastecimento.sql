-- The fuelings counted as they are written. The pump automation inserts its rows into
-- ABASTECIMENTO while the program runs (as the program inserts a loss's row): each insert
-- leaves its row's ID here, in the insert's transaction, so that the protected table's count
-- (VERIFICACAO "C2") holds the rows written before it plus the rows here, and a row taken
-- out of ABASTECIMENTO by hand still shows. Only inserts are kept, never updated, so that
-- the automation's inserts never wait for the till's.
CREATE TABLE ABASTECIMENTO_CONTAGEM (
  ID INTEGER NOT NULL AUTO_INCREMENT,
  ID_ABASTECIMENTO INTEGER,
  PRIMARY KEY (ID)
);

CREATE TRIGGER ABASTECIMENTO_CONTA AFTER INSERT ON ABASTECIMENTO FOR EACH ROW
  INSERT INTO ABASTECIMENTO_CONTAGEM (ID_ABASTECIMENTO) VALUES (NEW.ID);
