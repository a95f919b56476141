-- The servant views join a dozen tables over every servant; their estimated cost
-- makes the planner compile them with JIT, which costs seconds per list for no
-- gain at this size. Databases cloned from this one do not inherit the setting,
-- so connections also turn it off.
DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET jit = off', current_database()); END $$;
