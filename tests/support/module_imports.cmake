# Fails when the built module imports a function that starts a thread or takes a lock: the
# module runs on the host's thread only. Run with -DNM=<nm> -DMODULE=<the module>.
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE} OUTPUT_VARIABLE imports RESULT_VARIABLE failed)
if(failed OR imports STREQUAL "")
  message(FATAL_ERROR "cannot list the imports of ${MODULE}")
endif()
set(forbidden pthread_create thrd_create clone clone3 fork vfork _ZNSt6thread15_M_start_thread
  pthread_mutex_lock pthread_mutex_trylock pthread_rwlock_rdlock pthread_rwlock_wrlock mtx_lock
  pthread_spin_lock sem_wait)
string(REPLACE "\n" ";" lines "${imports}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^ *[A-Za-z] +" "" symbol "${line}")
  string(REGEX REPLACE "@.*$" "" symbol "${symbol}")
  foreach(name IN LISTS forbidden)
    if(symbol STREQUAL name OR symbol MATCHES "^${name}")
      message(FATAL_ERROR "the module imports ${symbol}")
    endif()
  endforeach()
endforeach()
message(STATUS "no thread or lock function among the module's imports")
