#pragma once
// Worker processes for sugarloom-sim's --jobs: independent tasks (the bot's
// games) run in processes forked from this one, and their results come back
// in the order of the tasks, so the output is the one a single process
// prints.

#include <functional>
#include <string>

namespace simtool {

// Runs task(i) for every i in [0, count) in `workers` child processes
// (worker w takes i = w, w + workers, ...), and calls deliver(i, result) in
// this process for i = 0, 1, 2, ... in order, each as soon as it has come.
// deliver returns false to stop: the workers still running are killed.
//
// Returns true when every task was delivered or deliver stopped. False
// when a worker died before delivering a task (a crash, a signal, an exit
// of its own): failure then says which worker it was and how it ended,
// failedTask is the task it owed, and no task from there on is delivered.
// A worker that cannot be started is a failure too (failedTask -1). Never
// waits for a dead worker: its closed pipe ends the wait.
//
// Before forking, whatever the caller has buffered for standard output and
// standard error should be flushed, or the children print it again.
bool runInWorkers(int count, int workers, const std::function<std::string(int)>& task,
                  const std::function<bool(int, const std::string&)>& deliver, std::string& failure,
                  int& failedTask);

}  // namespace simtool
